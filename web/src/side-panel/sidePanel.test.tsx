import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useStore } from 'zustand';
import { AppProvider, useDocumentSession } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { requestBoardCommand } from '../workspace-commands';
import { boardBadge, boardGlyph, compactNumber, focusAfterDelete, optimizedPanelWidth } from './panelModel';
import { BoardAssetFolderRenameDialog } from './BoardAssetFolderRenameDialog';
import { SidePanel } from './SidePanel';

describe('the panel’s rules', () => {
  it.each([
    ['   ', '??'],
    ['Éclair', 'ÉC'],
    ['act 2', 'AC'],
    ['1. Act', '1A'],
    ['!!', '!!'],
    ['x', 'X'],
  ])('a board named %j shows %j when collapsed', (name, badge) => {
    expect(boardBadge(name)).toBe(badge);
  });

  it('numbers the first ten boards and no more', () => {
    expect([0, 8, 9, 10].map(boardGlyph)).toEqual(['❶', '❾', '⓿', undefined]);
  });

  it.each([
    { names: [], width: 208 },
    { names: ['ab'], width: 168 },
    { names: ['a'.repeat(20)], width: 20 * 7 + 112 },
    { names: ['a'.repeat(200)], width: 420 },
  ])('optimized width for $names.length names', ({ names, width }) => {
    expect(optimizedPanelWidth(names, (text) => text.length * 7)).toBe(width);
  });

  it.each([
    { index: 2, count: 3, focus: 1 },
    { index: 0, count: 3, focus: 0 },
    { index: 0, count: 1, focus: null },
  ])('deleting board $index of $count focuses $focus', ({ index, count, focus }) => {
    expect(focusAfterDelete(index, count)).toBe(focus);
  });

  it('writes large counts compactly', () => {
    expect([950, 12_345, 4_000_000].map(compactNumber)).toEqual(['950', '12.3K', '4M']);
  });
});

const DOC = `---
file_open: false
language: en
---

# Plot

## Ideas

* first idea

# Second

## B

* b card
`;

function Panel() {
  const session = useDocumentSession();
  const state = useStore(session.store);
  return <SidePanel state={state} session={session} />;
}

describe('the board list', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, DOC);
  });
  afterEach(() => h.dispose());
  const names = () => h.session.getState().boards.map((b) => b.name);
  const show = () =>
    render(
      <AppProvider session={h.session}>
        <Panel />
        <BoardAssetFolderRenameDialog session={h.session} />
      </AppProvider>,
    );

  it('adds a board with the foot button, and Escape in the field adds nothing', () => {
    show();
    fireEvent.click(screen.getByRole('button', { name: '+ Add board' }));
    const field = screen.getByRole('textbox', { name: 'New board name' });
    fireEvent.change(field, { target: { value: '  Third  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(names()).toEqual(['Plot', 'Second', 'Third']);
    fireEvent.click(screen.getByRole('button', { name: '+ Add board' }));
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'New board name' }), { key: 'Escape' });
    expect(names()).toEqual(['Plot', 'Second', 'Third']);
  });

  it('renames on F2; an unchanged or blank name changes nothing', () => {
    show();
    const plot = screen.getByRole('button', { name: /Plot/ });
    fireEvent.keyDown(plot, { key: 'F2' });
    const field = screen.getByRole('textbox', { name: 'Board name' });
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(names()).toEqual(['Plot', 'Second']);
    fireEvent.keyDown(screen.getByRole('button', { name: /Plot/ }), { key: 'Enter' });
    fireEvent.change(screen.getByRole('textbox', { name: 'Board name' }), { target: { value: 'Act One' } });
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Board name' }), { key: 'Enter' });
    // The board's media folder would keep its old name: the writer is asked first.
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Keep manual' }));
    expect(names()).toEqual(['Act One', 'Second']);
  });

  it('moves a board with the primary modifier and the arrows, and deletes it after asking', () => {
    show();
    fireEvent.keyDown(screen.getByRole('button', { name: /Plot/ }), { key: 'ArrowDown', ctrlKey: true });
    expect(names()).toEqual(['Second', 'Plot']);
    fireEvent.keyDown(screen.getByRole('button', { name: /Plot/ }), { key: 'Backspace', ctrlKey: true });
    const question = screen.getByRole('alertdialog');
    fireEvent.click(within(question).getByRole('button', { name: 'Delete' }));
    expect(names()).toEqual(['Second']);
  });

  it('answers board-command requests only for boards that exist and while editing is allowed', () => {
    show();
    const plotId = h.session.getState().boards[0]!.id;
    let handled = false;
    act(() => void (handled = requestBoardCommand({ boardId: 'nope', command: 'rename' })));
    expect(handled).toBe(false);
    act(() => void (handled = requestBoardCommand({ boardId: plotId, command: 'rename' })));
    expect(handled).toBe(true);
    expect(screen.getByRole('textbox', { name: 'Board name' })).toBeInTheDocument();
    act(() => h.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' }));
    act(() => void (handled = requestBoardCommand({ boardId: plotId, command: 'delete' })));
    expect(handled).toBe(false);
  });
});
