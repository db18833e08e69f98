// The documents opened before the current one inside this window, newest last.
import type { DocumentHandle } from '../bridge';
import type { SessionLocation } from './restoreLocation';

export const BACK_STACK_LIMIT = 10;

export interface BackEntry {
  handle: DocumentHandle;
  readOnly: boolean;
  location: SessionLocation;
}

export type StackBehavior = 'push' | 'pop' | 'clear';

export function nextBackStack(stack: readonly BackEntry[], behavior: StackBehavior, left: BackEntry | null): BackEntry[] {
  if (behavior === 'clear') return [];
  if (behavior === 'pop') return stack.slice(0, -1);
  if (!left) return [...stack];
  return [...stack, left].slice(-BACK_STACK_LIMIT);
}
