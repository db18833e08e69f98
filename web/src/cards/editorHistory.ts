// The card editor's own undo history. The editor changes its text itself (pastes, formats,
// merges), which the browser's history does not follow; typing in one run is one step.
import type { EditorState } from '../card-content';

export const HISTORY_LIMIT = 200;
/** Typing pauses longer than this start a new undo step. */
export const TYPING_RUN_MS = 1000;

export interface EditorHistory {
  past: EditorState[];
  future: EditorState[];
  lastKind: 'typing' | 'other' | null;
  lastAt: number;
}

export const EMPTY_HISTORY: EditorHistory = { past: [], future: [], lastKind: null, lastAt: -Infinity };

/** Records the state before a change. */
export function recordChange(history: EditorHistory, before: EditorState, kind: 'typing' | 'other', now: number): EditorHistory {
  const continuesTyping = kind === 'typing' && history.lastKind === 'typing' && now - history.lastAt <= TYPING_RUN_MS;
  const past = continuesTyping ? history.past : [...history.past, before].slice(-HISTORY_LIMIT);
  return { past, future: [], lastKind: kind, lastAt: now };
}

export function undoStep(history: EditorHistory, current: EditorState): { history: EditorHistory; state: EditorState } | null {
  const previous = history.past[history.past.length - 1];
  if (!previous) return null;
  return {
    history: { past: history.past.slice(0, -1), future: [current, ...history.future], lastKind: null, lastAt: -Infinity },
    state: previous,
  };
}

export function redoStep(history: EditorHistory, current: EditorState): { history: EditorHistory; state: EditorState } | null {
  const next = history.future[0];
  if (!next) return null;
  return {
    history: { past: [...history.past, current], future: history.future.slice(1), lastKind: null, lastAt: -Infinity },
    state: next,
  };
}
