// An open card draft: what the editor shows, what it started from, and a conflict with a change
// made underneath it. Pure, so the editor's behaviour can be tested without rendering.
import type { CardFields } from '../document';
import type { CardPatch } from '../editing';
import { mergeDraft, type ConflictChoice } from './draftMerge';
import { cardEditText, parseEditText, patchFromEditText, type EditTextOptions } from './editText';

export interface DraftConflict {
  /** The card as the document has it now. */
  theirs: CardFields;
  fields: string[];
}

export interface DraftState {
  /** The card the draft is based on: at edit start, or after a merge was taken. */
  base: CardFields;
  /** The edit text at edit start; a draft that differs from it has uncommitted changes. */
  startText: string;
  text: string;
  selectionStart: number;
  selectionEnd: number;
  conflict: DraftConflict | null;
  /** The card was created empty for this edit; left empty, it is removed. */
  created: boolean;
}

export type CaretPlace = 'start' | 'end';

export function startDraft(card: CardFields, options: EditTextOptions, caret: CaretPlace = 'end', created = false): DraftState {
  const text = cardEditText(card, options);
  const at = caret === 'start' ? 0 : text.length;
  return { base: card, startText: text, text, selectionStart: at, selectionEnd: at, conflict: null, created };
}

export function hasUncommittedChanges(draft: DraftState): boolean {
  return draft.text.trim() !== draft.startText.trim();
}

function clampSelection(draft: DraftState, text: string): Pick<DraftState, 'selectionStart' | 'selectionEnd'> {
  return {
    selectionStart: Math.min(draft.selectionStart, text.length),
    selectionEnd: Math.min(draft.selectionEnd, text.length),
  };
}

/**
 * The card changed in the document while the draft was open. Without conflicting fields the
 * draft silently takes the merged text; with them it keeps what was typed and reports them.
 */
export function adoptCardChange(draft: DraftState, card: CardFields, options: EditTextOptions): DraftState {
  const mine = parseEditText(draft.text, options);
  const { merged, conflicts } = mergeDraft(draft.base, mine, card, options.namespace);
  if (conflicts.length > 0) return { ...draft, conflict: { theirs: card, fields: conflicts } };
  const text = draft.text === cardEditText(draft.base, options) ? cardEditText(card, options) : cardEditText(merged, options);
  return { ...draft, base: card, text, ...clampSelection(draft, text), conflict: null };
}

/** Settles a conflict: the draft's or the document's values for the fields changed on both sides. */
export function resolveConflict(draft: DraftState, choice: ConflictChoice, options: EditTextOptions): DraftState {
  if (!draft.conflict) return draft;
  const mine = parseEditText(draft.text, options);
  const { merged } = mergeDraft(draft.base, mine, draft.conflict.theirs, options.namespace, choice);
  const text = cardEditText(merged, options);
  return { ...draft, base: draft.conflict.theirs, text, ...clampSelection(draft, text), conflict: null };
}

export type CommitPlan = { kind: 'none' } | { kind: 'delete' } | { kind: 'edit'; patch: CardPatch };

/**
 * What committing does. An open conflict is committed as "keep my conflicting fields", which
 * still takes the document's changes to every other field.
 */
export function planCommit(draft: DraftState, current: CardFields, options: EditTextOptions): CommitPlan {
  const settled = draft.conflict ? resolveConflict(draft, 'mine', options) : draft;
  const trimmed = settled.text.trim();
  if (draft.created && trimmed === '') return { kind: 'delete' };
  if (trimmed === cardEditText(current, options).trim()) return { kind: 'none' };
  return { kind: 'edit', patch: patchFromEditText(trimmed, options) };
}
