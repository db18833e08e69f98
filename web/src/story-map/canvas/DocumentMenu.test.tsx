import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Board } from '../../document';
import { createDocumentSession, type DocumentWindowAction } from '../../document-state';
import { documentFrom } from '../../editing/testDocuments';
import { initTranslations } from '../../i18n';
import { freshLayout } from '../model/fresh';
import { ROOT } from '../model/ids';
import type { StoryMapLayout } from '../model/types';
import { DocumentMenu } from './DocumentMenu';
import { createMapSelection } from './selectionStore';

initTranslations('en');
afterEach(() => localStorage.clear());

const TWO_BOARDS = '# Plot\n\n## Ideas\n\n* plain\n* urgent ::!!!\n\n## Drafts\n\n* old\n\n## Archive\n\n# Notes\n\n## Todo\n\n* x\n';

function open(markdown: string, pick: (boards: Board[]) => string, layoutOf: (layout: StoryMapLayout, boards: Board[]) => StoryMapLayout = (l) => l) {
  const doc = documentFrom(markdown);
  const session = createDocumentSession();
  session.store.setState({ ...session.getState(), boards: doc.boards, settings: doc.settings }, true);
  const selection = createMapSelection();
  selection.getState().select([pick(doc.boards)]);
  const dispatch = vi.spyOn(session, 'dispatch');
  render(<DocumentMenu session={session} layout={layoutOf(freshLayout(doc.boards), doc.boards)} selection={selection} onEdit={vi.fn()} />);
  fireEvent.click(screen.getByRole('button', { name: 'Document' }));
  return { session, dispatch, boards: doc.boards };
}

const entry = (id: string) => document.querySelector<HTMLElement>(`[data-entry-id="${id}"]`)!;

/** The document action the map sent, and whether it went against the boards it was planned on. */
function sent(dispatch: ReturnType<typeof vi.spyOn>): { action: DocumentWindowAction; guarded: boolean } {
  const last = dispatch.mock.calls.at(-1)![0] as DocumentWindowAction & { action?: DocumentWindowAction };
  return last.type === 'APPLY_MAP_DOCUMENT_ACTION' ? { action: last.action!, guarded: true } : { action: last, guarded: false };
}

const column = (boards: Board[]) => boards[0]!.columns[0]!.id;
const board = (boards: Board[]) => boards[0]!.id;

describe('DocumentMenu', () => {
  it('deletes the selected card after the confirmation, as the board view does', () => {
    const { session } = open('# Plot\n\n## Ideas\n\n* first\n* second\n', (boards) => boards[0]!.columns[0]!.items[0]!.id);
    expect(screen.getByRole('searchbox', { name: 'Search commands' })).toBeTruthy();
    fireEvent.click(entry('delete'));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(session.getState().boards[0]!.columns[0]!.items.map((c) => c.text)).toEqual(['second']);
  });

  it('stays shut while a card editor is open', () => {
    const doc = documentFrom('# Plot\n\n## Ideas\n\n* first\n');
    const session = createDocumentSession();
    session.store.setState({ ...session.getState(), boards: doc.boards, settings: doc.settings }, true);
    const selection = createMapSelection();
    selection.getState().select([doc.boards[0]!.columns[0]!.items[0]!.id]);
    render(<DocumentMenu session={session} layout={freshLayout(doc.boards)} selection={selection} onEdit={vi.fn()} editing />);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Document' }).disabled).toBe(true);
  });

  // [what, selected node, entries clicked in turn, a name typed into the dialog, the answer's button, the action sent]
  const cases: [string, (boards: Board[]) => string, string[], string | null, string | null, object][] = [
    ['moves the column', column, ['column.moveColumn', 'moveRight'], null, null, { type: 'REORDER_COLUMNS', boardIndex: 0, fromIndex: 0, toIndex: 1 }],
    ['duplicates the column', column, ['column.duplicate', 'duplicateRight'], null, null, { type: 'DUPLICATE_COLUMN', boardIndex: 0, columnIndex: 0, position: 'right', name: 'Ideas copy' }],
    ['adds a column', column, ['column.addColumn', 'addRight'], null, null, { type: 'ADD_COLUMN', boardIndex: 0, name: 'New Column', insertIndex: 1 }],
    ['sorts the column', column, ['column.sort'], null, null, { type: 'SORT_COLUMN_ITEMS', boardIndex: 0, columnIndex: 0 }],
    ['tints the column', column, ['column.tint:red'], null, null, { type: 'SET_COLUMN_TINT', boardIndex: 0, columnIndex: 0, tint: 'red' }],
    ['takes the column into Play', column, ['column.play:play'], null, null, { type: 'SET_COLUMN_PLAY', boardIndex: 0, columnIndex: 0, play: true }],
    ['sets the column’s count mode', column, ['column.count', 'mode:words'], null, null, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: 0, settings: { columnCountModes: { Ideas: 'words' } } }],
    ['renames the column', column, ['column.rename'], 'Seeds', 'OK', { type: 'RENAME_COLUMN', boardIndex: 0, columnIndex: 0, name: 'Seeds' }],
    ['deletes the column', column, ['column.delete'], null, 'Delete Column', { type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 0 }],
    ['leaves the board out of the export', board, ['board.export:export'], null, null, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: 0, settings: { exportIncluded: false } }],
    ['takes the board into Play', board, ['board.play:play'], null, null, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: 0, settings: { playIncluded: true } }],
    ['sets the board’s count mode', board, ['board.counts:chars'], null, null, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: 0, settings: { boardCountMode: 'chars' } }],
    ['duplicates the board', board, ['board.duplicate', 'below'], null, null, { type: 'DUPLICATE_BOARD', index: 0, insertIndex: 1 }],
    ['moves the board', board, ['board.move', 'down'], null, null, { type: 'REORDER_BOARDS', fromIndex: 0, toIndex: 1 }],
    ['adds a board', board, ['board.add', 'below'], 'Outline', 'OK', { type: 'ADD_BOARD', name: 'Outline', insertIndex: 1 }],
    ['deletes the board', board, ['board.delete'], null, 'Delete', { type: 'DELETE_BOARD', index: 0 }],
    // The column's and board's commands are there with a card selected too.
    ['moves the card’s column', (boards) => boards[0]!.columns[0]!.items[1]!.id, ['column.moveColumn', 'moveRight'], null, null, { type: 'REORDER_COLUMNS', boardIndex: 0, fromIndex: 0, toIndex: 1 }],
  ];
  it.each(cases)('%s with the board view’s action, against the boards it was planned on', (_what, pick, clicks, typed, answer, expected) => {
    const { session, dispatch, boards } = open(TWO_BOARDS, pick);
    for (const id of clicks) fireEvent.click(entry(id));
    if (typed !== null) fireEvent.change(screen.getByRole('textbox'), { target: { value: typed } });
    if (answer !== null) fireEvent.click(screen.getByRole('button', { name: answer }));
    const { action, guarded } = sent(dispatch);
    expect(action).toMatchObject(expected);
    expect(guarded).toBe(true);
    expect(session.getState().boards).not.toBe(boards);
  });

  it('renames the board through the window’s own rename, which may ask about the media folder', () => {
    const { session, dispatch } = open(TWO_BOARDS, board);
    fireEvent.click(entry('board.rename'));
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Outline' } });
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(sent(dispatch).action).toMatchObject({ type: 'RENAME_BOARD', index: 0, name: 'Outline' });
    expect(session.getState().boards[0]!.name).toBe('Outline');
  });

  it.each([
    ['the column', column, (l: StoryMapLayout, b: Board[]) => ({ ...l, orderDirty: [b[0]!.columns[0]!.id] }), ['column.moveColumn', 'column.sort', 'board.duplicate'], ['column.rename', 'column.count']],
    ['the order of the boards', board, (l: StoryMapLayout) => ({ ...l, orderDirty: [ROOT] }), ['board.move', 'board.add'], ['board.rename', 'board.counts:chars']],
  ])('with pending moves in %s the order-changing commands wait for Review', (_where, pick, layoutOf, blocked, free) => {
    const { session, dispatch } = open(TWO_BOARDS, pick, layoutOf);
    for (const id of blocked) {
      expect(entry(id).getAttribute('aria-disabled'), id).toBe('true');
      expect(entry(id).textContent).toContain('Review or discard pending moves');
    }
    for (const id of free) expect(entry(id).getAttribute('aria-disabled'), id).not.toBe('true');
    const before = session.getState().boards;
    act(() => fireEvent.click(entry(blocked[0]!)));
    expect(dispatch).not.toHaveBeenCalled();
    expect(session.getState().boards).toBe(before);
  });

  it('stays off while the selection holds no card, column or board', () => {
    const { session } = open(TWO_BOARDS, () => 'nothing-here');
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Document' }).disabled).toBe(true);
    expect(session.getState().boards).toHaveLength(2);
  });
});
