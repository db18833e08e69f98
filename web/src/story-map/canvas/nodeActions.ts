// What node components ask of the canvas.
import { createContext, useContext } from 'react';
import type { CardDisplayOverrides } from '../model/preferences';

export interface NodeActions {
  resizeEnd(id: string, box: { x: number; y: number; width: number; height: number }): void;
  toggleCollapse(id: string): void;
  openEditor(id: string): void;
  snap: boolean;
  display: CardDisplayOverrides;
}

const noop: NodeActions = { resizeEnd: () => undefined, toggleCollapse: () => undefined, openEditor: () => undefined, snap: false, display: {} };

export const NodeActionsContext = createContext<NodeActions>(noop);

export function useNodeActions(): NodeActions {
  return useContext(NodeActionsContext);
}
