// What node components ask of the canvas.
import { createContext, useContext } from 'react';

export interface NodeActions {
  resizeEnd(id: string, box: { x: number; y: number; width: number; height: number }): void;
  toggleCollapse(id: string): void;
  openEditor(id: string): void;
  snap: boolean;
}

const noop: NodeActions = { resizeEnd: () => undefined, toggleCollapse: () => undefined, openEditor: () => undefined, snap: false };

export const NodeActionsContext = createContext<NodeActions>(noop);

export function useNodeActions(): NodeActions {
  return useContext(NodeActionsContext);
}
