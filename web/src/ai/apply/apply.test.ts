import { describe, expect, it, vi } from 'vitest';
import type { Card } from '../../document';
import { documentWindowReducer } from '../../document-state/reducer';
import type { DocumentWindowState } from '../../document-state/state';
import { cardStarting, counter, SCENES, stateFrom } from '../testing/documents';
import type { AiProposal } from '../operations/types';
import { applyActions } from './applyActions';
import { applyProposal, applyProposalChecked } from './applyProposal';
import { lineDiff } from './lineDiff';
import { replaceProse } from './proseOnly';
import { AiIntegrityError, checkRoundTrip, notPersistableText } from './roundTrip';
import { isBlockingIssue, storyHealthOf } from './storyChecks';
import { replaceSelection } from './editorHandOff';
import { initTranslations } from '../../i18n';
import { feedbackText } from '../review/feedbackText';

const settings = stateFrom(SCENES).settings;
const keyOf = (fn: () => unknown) => {
  try {
    fn();
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
  return null;
};

const commented = (text: string, lineComments: Record<number, string>): Card => ({
  id: 'c', text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, lineComments,
});

describe('prose-only rewrites', () => {
  it.each([
    ['two lines inserted above a commented line move its comment down by two', 'a\nb\nc', { 1: 'note' }, 'a\nx\ny\nb\nc', { 3: 'note' }],
    ['an unchanged commented line keeps its comment where it is', 'a\nb', { 0: 'first' }, 'a\nB', { 0: 'first' }],
    ['a card with an empty comment map keeps an empty map', 'a', {}, 'b', {}],
  ])('%s', (_name, text, comments, replacement, expected) => {
    expect(replaceProse(commented(text, comments), replacement, settings).lineComments).toEqual(expected);
  });

  it.each([
    ['a deleted commented line', commented('a\nb\nc', { 1: 'keep' }), 'a\nc', 'ai.feedback.commentedLine'],
    ['a changed commented line', commented('a\nb', { 1: 'keep' }), 'a\nB', 'ai.feedback.commentedLine'],
    ['a reply starting with a tag', commented('a', {}), '::#mood New text', 'ai.feedback.proseOnly'],
    ['a reply with a due date', commented('a', {}), 'New text ::2026-01-02', 'ai.feedback.proseOnly'],
    ['a reply with importance', commented('a', {}), 'New text ::!!', 'ai.feedback.proseOnly'],
    ['a blank reply', commented('a', {}), '   ', 'ai.feedback.cardRequired'],
  ])('%s fails', (_name, card, replacement, key) => {
    expect(keyOf(() => replaceProse(card, replacement, settings))).toBe(key);
  });

  it('keeps every other field of the card', () => {
    const card: Card = { ...commented('a', {}), tags: ['x'], important: 2, tint: 'blue', comment: 'c' };
    expect(replaceProse(card, 'b', settings)).toEqual({ ...card, text: 'b', lineComments: {} });
  });
});

describe('line diff', () => {
  it('walks the common lines', () => {
    expect(lineDiff('a\nb\nc', 'a\nx\nc')).toEqual([
      { op: 'same', text: 'a' },
      { op: 'removed', text: 'b' },
      { op: 'added', text: 'x' },
      { op: 'same', text: 'c' },
    ]);
  });

  it('gives two differing 1001-line texts as 1001 removed then 1001 added lines', () => {
    const a = Array.from({ length: 1001 }, (_, i) => `a${i}`).join('\n');
    const b = Array.from({ length: 1001 }, (_, i) => (i === 500 ? 'changed' : `a${i}`)).join('\n');
    const diff = lineDiff(a, b);
    expect(diff).toHaveLength(2002);
    expect(diff.slice(0, 1001).every((e) => e.op === 'removed')).toBe(true);
    expect(diff.slice(1001).every((e) => e.op === 'added')).toBe(true);
    expect(lineDiff(a, a).every((e) => e.op === 'same')).toBe(true);
  });
});

describe('round trip', () => {
  it('names the card whose text would read back differently', () => {
    const state = stateFrom(SCENES);
    const trailing = state.boards.map((b) => ({
      ...b,
      columns: b.columns.map((c) => ({ ...c, items: c.items.map((i) => (i.text.startsWith('Morning') ? { ...i, text: 'Morning  ' } : i)) })),
    }));
    expect(checkRoundTrip(trailing, state.settings, false)).toEqual({ difference: 'itemText', place: 'Book › Draft › Morning' });
  });

  it('writes the not-persistable text with the difference and the place, or a dash', () => {
    const t = (key: string, values?: Record<string, unknown>) => `${key}${values ? JSON.stringify(values) : ''}`;
    expect(notPersistableText(t, 'ai.feedback.notPersistable', { difference: 'itemText', place: 'B › C › x' })).toBe(
      'ai.feedback.notPersistable{"what":"ai.feedback.roundTrip.itemText","place":"B › C › x"}',
    );
    expect(notPersistableText(t, 'ai.feedback.notPersistable', null)).toContain('"ai.feedback.roundTrip.unknown","place":"—"');
  });
});

describe('Story Health for AI checks', () => {
  it('refuses a document of 5,001 items', () => {
    const items: Card[] = Array.from({ length: 5001 }, (_, i) => ({ ...commented(`card ${i}`, {}), id: `i${i}` }));
    const board = { ...stateFrom(SCENES).boards[0]!, columns: [{ id: 'c', name: 'All', isArchive: false, tint: null, items }] };
    expect(keyOf(() => storyHealthOf([board], 0, settings))).toBe('ai.feedback.largeMutation');
  });

  it.each([
    [{ severity: 'error', code: 'anything' }, true],
    [{ severity: 'warning', code: 'play-unguarded-branch' }, true],
    [{ severity: 'info', code: 'unknown-type' }, true],
    [{ severity: 'warning', code: 'unreachable' }, false],
  ] as const)('isBlockingIssue(%o) is %s', (issue, blocking) => {
    expect(isBlockingIssue(issue)).toBe(blocking);
  });
});

describe('applying proposals', () => {
  const drafts = (...sources: string[]): AiProposal => ({
    kind: 'cards',
    candidates: sources.map((source, i) => ({ key: `candidate-${i}`, source, idCollision: null, errors: [], warnings: [], blocked: false })),
  });

  it('inserts drafts after a group heading as the first cards of that group', () => {
    const state = stateFrom(SCENES);
    const group = cardStarting(state.boards, 'The Inn');
    const applied = applyProposal(drafts('Porch\n  Wet boots.', 'Hall'), { boardIndex: 0, columnIndex: 0, afterCardId: group.id }, settings, null, counter(), state);
    const items = applied.boards[0]!.columns[0]!.items;
    const at = items.findIndex((i) => i.id === group.id);
    expect(items.slice(at + 1, at + 3).map((i) => [i.id, i.groupId])).toEqual([
      ['new-1', group.id],
      ['new-2', group.id],
    ]);
    expect(applied.createdIds).toEqual(['new-1', 'new-2']);
  });

  it('rewrites several cards as one EDIT_ITEM each, carrying their comments', () => {
    const state = stateFrom(SCENES);
    const night = cardStarting(state.boards, 'Night');
    const supper = cardStarting(state.boards, 'Supper');
    const proposal: AiProposal = {
      kind: 'texts',
      rewrites: [
        { cardId: supper.id, replacement: 'Supper\nSoup.' },
        { cardId: night.id, replacement: 'Night, late\nMara cannot sleep.\nA knock.' },
      ],
    };
    const applied = applyProposal(proposal, { cardIds: [supper.id, night.id] }, settings, null, undefined, state);
    expect(applied.actions.map((a) => a.type)).toEqual(['EDIT_ITEM', 'EDIT_ITEM']);
    expect(cardStarting(applied.boards, 'Night')).toMatchObject({ text: 'Night, late\nMara cannot sleep.\nA knock.', lineComments: { 1: 'check the date' } });
    expect(keyOf(() => applyProposal(proposal, { cardIds: [supper.id] }, settings, null, undefined, state))).toBe('ai.feedback.rewriteSelection');
  });

  it('refuses drafts after an anchor that has left the column', () => {
    const state = stateFrom(SCENES);
    expect(keyOf(() => applyProposal(drafts('A'), { boardIndex: 0, columnIndex: 1, afterCardId: cardStarting(state.boards, 'Morning').id }, settings, null, undefined, state))).toBe(
      'ai.feedback.destinationGone',
    );
  });

  it('refuses answers, structural and edit proposals with their own messages', () => {
    const state = stateFrom(SCENES);
    expect(keyOf(() => applyProposal({ kind: 'answer', text: 'x' }, {}, settings, null, undefined, state))).toBe(
      'Answer proposals are read-only and cannot be applied.',
    );
    expect(keyOf(() => applyProposal({ kind: 'structural_diff' }, {}, settings, null, undefined, state))).toBe(
      'Structural proposals require a reviewed structural plan.',
    );
  });

  it('leaves the document untouched when the reduced document would not read back the same', () => {
    const state = stateFrom(SCENES);
    const dispatch = vi.fn();
    const card = cardStarting(state.boards, 'Morning');
    const breaking = (s: DocumentWindowState, a: Parameters<typeof documentWindowReducer>[1]) => {
      const next = documentWindowReducer(s, a);
      return { ...next, boards: next.boards.map((b) => ({ ...b, columns: b.columns.map((c) => ({ ...c, items: c.items.map((i) => (i.id === card.id ? { ...i, text: `${i.text}  ` } : i)) })) })) };
    };
    let thrown: unknown;
    try {
      applyActions(state, [{ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 4, item: { text: 'Morning\nSun.' } }], dispatch, breaking);
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toBeInstanceOf(AiIntegrityError);
    expect((thrown as AiIntegrityError).mismatch).toEqual({ difference: 'itemText', place: 'Book › Draft › Morning' });
    const i18n = initTranslations('en');
    expect(feedbackText(i18n.t.bind(i18n), thrown)).toBe(
      'This change was not applied: after saving and reopening the document, a card’s text would be different (Book › Draft › Morning). Nothing in your document has been changed.',
    );
    expect(dispatch).not.toHaveBeenCalled();
  });

  it.each([
    ['read-only', (s: DocumentWindowState) => ({ ...s, readOnly: true }), 'ai.feedback.notEditable'],
    ['in conflict', (s: DocumentWindowState) => ({ ...s, fileConflict: { kind: 'save-conflict' as const } }), 'ai.feedback.notEditable'],
  ])('refuses a %s document', (_name, change, key) => {
    const state = change(stateFrom(SCENES));
    const dispatch = vi.fn();
    const card = cardStarting(state.boards, 'Morning');
    expect(
      keyOf(() => applyProposalChecked({ kind: 'text', replacement: 'Morning\nSun.' }, { boardIndex: 0, columnIndex: 0, cardId: card.id }, settings, null, undefined, state, { expectedBoards: state.boards, expectedSettings: state.settings, dispatch })),
    ).toBe(key);
    expect(dispatch).not.toHaveBeenCalled();
  });

  it('answers a stale request by identity of boards and settings', () => {
    const state = stateFrom(SCENES);
    const card = cardStarting(state.boards, 'Morning');
    const dispatch = vi.fn();
    const stale = () =>
      applyProposalChecked({ kind: 'text', replacement: 'Sun.' }, { boardIndex: 0, columnIndex: 0, cardId: card.id }, settings, null, undefined, state, {
        expectedBoards: [...state.boards],
        expectedSettings: state.settings,
        dispatch,
      });
    expect(keyOf(stale)).toBe('ai.feedback.stale');
    expect(dispatch).not.toHaveBeenCalled();
  });

  it('replaces a selection that occurs once, and refuses one that occurs twice or holds metadata', () => {
    expect(replaceSelection('a b c', 'b', 'B')).toBe('a B c');
    expect(keyOf(() => replaceSelection('a b b', 'b', 'B'))).toBe('ai.feedback.stale');
    expect(keyOf(() => replaceSelection('a ::#x', '::#x', 'y'))).toBe('ai.feedback.proseOnly');
  });
});
