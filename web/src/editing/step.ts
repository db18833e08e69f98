// What an action handler works with and what it answers.
import type { Board, BoardDocument, DocumentSettings } from '../document';
import type { EditContext, EditFocus } from './actions';
import type { DocumentDraft } from './draft';
import type { ChangedCard } from './playTags';

export interface Step {
  draft: DocumentDraft;
  /** The document before the action. */
  document: BoardDocument;
  context: EditContext;
}

export type Outcome =
  | { kind: 'refused'; reason?: string }
  | {
      kind: 'done';
      /** Boards made outside the draft (plans that answer whole boards). */
      boards?: Board[];
      focus?: EditFocus;
      settings?: DocumentSettings;
      recordUndo?: boolean;
      renamedBoard?: { from: string; to: string };
      /** Edited cards whose titles choice captions may show. */
      changedCards?: ChangedCard[];
    };

export type Done = Extract<Outcome, { kind: 'done' }>;

export function refuse(reason?: string): Outcome {
  return reason === undefined ? { kind: 'refused' } : { kind: 'refused', reason };
}

export function done(extra: Omit<Done, 'kind'> = {}): Outcome {
  return { kind: 'done', ...extra };
}

/** Refusal reasons of the actions that are not outline moves. */
export const REASON = {
  missing: 'missing',
  archive: 'archive',
  emptyName: 'emptyName',
  nameTaken: 'nameTaken',
  idExists: 'idExists',
  changed: 'changed',
  notAllowed: 'notAllowed',
  invalid: 'invalid',
  readOnly: 'readOnly',
} as const;

/** Values that hold only plain data: the same when every field is the same. */
export function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  for (const key of ka) {
    if (!Object.prototype.hasOwnProperty.call(b, key)) return false;
    if (!deepEqual((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key])) return false;
  }
  return true;
}

export const clampIndex = (index: number, length: number) =>
  Math.max(0, Math.min(Number.isFinite(index) ? Math.trunc(index) : length, length));
