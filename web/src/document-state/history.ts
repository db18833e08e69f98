// Undo and redo over whole `boards` lists, each stack bounded.
import type { Board } from '../document';
import { UNDO_LIMIT } from './state';

/** The stack with `boards` pushed; the oldest entry falls off past the limit. */
export function pushBounded(stack: readonly Board[][], boards: Board[]): Board[][] {
  const next = [...stack, boards];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}

export interface HistoryStep {
  boards: Board[];
  undoStack: Board[][];
  redoStack: Board[][];
}

/** One step back: the popped list becomes current and the current one goes to redo. */
export function stepBack(current: Board[], undoStack: Board[][], redoStack: Board[][]): HistoryStep | null {
  const previous = undoStack[undoStack.length - 1];
  if (!previous) return null;
  return { boards: previous, undoStack: undoStack.slice(0, -1), redoStack: pushBounded(redoStack, current) };
}

export function stepForward(current: Board[], undoStack: Board[][], redoStack: Board[][]): HistoryStep | null {
  const next = redoStack[redoStack.length - 1];
  if (!next) return null;
  return { boards: next, undoStack: pushBounded(undoStack, current), redoStack: redoStack.slice(0, -1) };
}
