import { describe, expect, it } from 'vitest';
import { pathHandle } from '../../document-handle';
import { initialDocumentWindowState } from '../../document-state/state';
import { documentWindowReducer } from '../../document-state/reducer';
import { makeBoard, makeCard, makeColumn } from '../../document/testCards';
import { initTranslations } from '../../i18n';
import { handleCommentUpdate } from './commentUpdate';

initTranslations('en');

const PATH = '/docs/novel.md';
const scene = makeCard({ id: 'scene', text: 'Rain on the quay' });
const state = { ...initialDocumentWindowState(), documentHandle: pathHandle(PATH), boards: [makeBoard('Plot', [makeColumn('Act', [scene])])] };
const request = { requestId: 'r1', cardId: 'scene', documentPath: PATH, lineIndex: null, comment: 'Tighten this' };

describe('handleCommentUpdate', () => {
  it.each([
    ['no request id', { ...request, requestId: '' }, state, 'Invalid comment update.'],
    ['no card id', { ...request, cardId: undefined }, state, 'Invalid comment update.'],
    ['a fractional line', { ...request, lineIndex: 1.5 }, state, 'Invalid comment update.'],
    ['a negative line', { ...request, lineIndex: -1 }, state, 'Invalid comment update.'],
    // the shape is checked before the document is
    ['a bad line in a read-only document', { ...request, lineIndex: '2' }, { ...state, readOnly: true }, 'Invalid comment update.'],
    ['a read-only document', request, { ...state, readOnly: true }, 'This document is read-only.'],
    ['a read-only document from another path', { ...request, documentPath: '/docs/part.md' }, { ...state, documentReadOnly: true }, 'This document is read-only.'],
    ['an included document', { ...request, documentPath: '/docs/part.md' }, state, 'Comments in included documents are read-only.'],
    ['a card that is gone', { ...request, cardId: 'gone' }, state, 'The source card no longer exists.'],
  ])('refuses %s', (_what, r, s, message) => {
    expect(handleCommentUpdate(s, r)).toEqual({ answer: { requestId: (r as { requestId?: string }).requestId ?? '', ok: false, message }, action: null });
  });

  it('applies beat and line comments, and null removes, as undoable card edits', () => {
    const beat = handleCommentUpdate(state, request);
    expect(beat.answer).toEqual({ requestId: 'r1', ok: true });
    let next = documentWindowReducer(state, beat.action!);
    expect(next.boards[0]!.columns[0]!.items[0]!.comment).toBe('Tighten this');
    const line = handleCommentUpdate(next, { ...request, requestId: 'r2', lineIndex: 2, comment: '  Cut  ' });
    next = documentWindowReducer(next, line.action!);
    expect(next.boards[0]!.columns[0]!.items[0]!.lineComments).toEqual({ 2: 'Cut' });
    const removed = handleCommentUpdate(next, { ...request, requestId: 'r3', comment: null });
    next = documentWindowReducer(next, removed.action!);
    expect(next.boards[0]!.columns[0]!.items[0]!.comment ?? '').toBe('');
    expect(next.isDirty).toBe(true);
    expect(documentWindowReducer(next, { type: 'UNDO' }).boards[0]!.columns[0]!.items[0]!.comment).toBe('Tighten this');
  });
});
