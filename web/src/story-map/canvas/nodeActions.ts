// What node components ask of the canvas.
import { createContext, useContext } from 'react';
import type { CardDisplayOverrides } from '../model/preferences';

export interface NodeActions {
  resizeStart(id: string): void;
  resizeEnd(id: string, box: { x: number; y: number; width: number; height: number }): void;
  toggleCollapse(id: string): void;
  openEditor(id: string): void;
  snap: boolean;
  display: CardDisplayOverrides;
  /** Whether ports start connections (a handler is registered and the document can change). */
  connectable: boolean;
}

const noop: NodeActions = { resizeStart: () => undefined, resizeEnd: () => undefined, toggleCollapse: () => undefined, openEditor: () => undefined, snap: false, display: {}, connectable: false };

export const NodeActionsContext = createContext<NodeActions>(noop);

export function useNodeActions(): NodeActions {
  return useContext(NodeActionsContext);
}
