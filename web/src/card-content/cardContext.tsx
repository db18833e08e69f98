// What the parts of one card's content share: its options and the chain of instances around it.
import { createContext, useContext } from 'react';
import type { CardContentOptions } from './types';

export const CardOptionsContext = createContext<CardContentOptions>({ syntax: 'markdown' });
export const useCardOptions = () => useContext(CardOptionsContext);

/** Ids of the cards whose content encloses this one, outermost first. */
export const InstanceChainContext = createContext<readonly string[]>([]);
export const useInstanceChain = () => useContext(InstanceChainContext);

let renders = 0;
/** Footnote ids of two cards on one page must differ; React's ids contain characters anchors refuse. */
export function nextRenderId(): string {
  renders += 1;
  return `r${renders.toString(36)}`;
}
