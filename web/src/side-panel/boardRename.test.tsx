import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { BoardAssetFolderRenameDialog } from './BoardAssetFolderRenameDialog';
import { requestBoardRename } from './boardRename';

const DOC = `---
file_open: false
language: en
auto_save: false
---

# Plot

## Ideas

* ![[map.png]] and ![[./boards/board-plot/sketch.png]]

## Archive

# Second

## B

* ![[./boards/board-plot/map.png]]

## Archive
`;

const dialog = () => screen.queryByRole('alertdialog');
const button = (name: string) => within(screen.getByRole('alertdialog')).getByRole('button', { name });

describe('renaming a board with its media folder', () => {
  let h: Harness;
  let done: { onComplete: ReturnType<typeof vi.fn<() => void>>; onCancel: ReturnType<typeof vi.fn<() => void>> };
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, DOC);
    done = { onComplete: vi.fn<() => void>(), onCancel: vi.fn<() => void>() };
    render(<BoardAssetFolderRenameDialog session={h.session} />);
  });
  afterEach(() => h.dispose());

  const names = () => h.session.getState().boards.map((b) => b.name);
  const cardText = (board: number) => h.session.getState().boards[board]!.columns[0]!.items[0]!.text;
  const ask = (index: number, name: string) => act(() => void requestBoardRename(h.session, index, name, done));

  it.each([
    { what: 'a blank name', name: '  ', names: ['Plot', 'Second'], completes: false },
    { what: 'the same name', name: ' Plot ', names: ['Plot', 'Second'], completes: false },
    { what: 'a name of the same folder', name: 'PLOT', names: ['PLOT', 'Second'], completes: true },
  ])('asks nothing for $what', ({ name, names: expected, completes }) => {
    ask(0, name);
    expect(dialog()).toBeNull();
    expect(names()).toEqual(expected);
    expect(done.onComplete).toHaveBeenCalledTimes(completes ? 1 : 0);
    expect(done.onCancel).toHaveBeenCalledTimes(completes ? 0 : 1);
    expect(h.fake.callsTo('rename_board_asset_folder')).toEqual([]);
  });

  it('keeps the folder when the new name maps to another board’s folder, and pins the references there', () => {
    ask(0, 'second');
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['second', 'Second']);
    expect(cardText(0)).toBe('![[./boards/board-plot/map.png]] and ![[./boards/board-plot/sketch.png]]');
    expect(h.toasts).toContain(
      'Renamed the board. Its media stays in board-plot: another board uses the same media folder name, so no folder was renamed. Its cards now point there.',
    );
  });

  it('asks with both folder names, the rename focused; Cancel leaves everything as it was', () => {
    ask(0, '  Act One ');
    expect(names()).toEqual(['Plot', 'Second']);
    const question = screen.getByRole('alertdialog', { name: 'Rename Board Media Folder?' });
    expect(question).toHaveTextContent('The board name changed from “Plot” to “Act One”.');
    expect(question.querySelector('[data-folder="old"]')).toHaveTextContent('board-plot');
    expect(question.querySelector('[data-folder="new"]')).toHaveTextContent('board-act-one');
    expect(button('Rename folder')).toHaveFocus();
    fireEvent.click(button('Cancel'));
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['Plot', 'Second']);
    expect(done.onCancel).toHaveBeenCalledTimes(1);
    expect(h.fake.callsTo('rename_board_asset_folder')).toEqual([]);
  });

  it('"Keep manual" renames the board only', () => {
    ask(0, 'Act One');
    fireEvent.click(button('Keep manual'));
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['Act One', 'Second']);
    expect(cardText(1)).toBe('![[./boards/board-plot/map.png]]');
    expect(done.onComplete).toHaveBeenCalledTimes(1);
    expect(h.fake.callsTo('rename_board_asset_folder')).toEqual([]);
  });

  it.each([
    { moved: true, toast: 'Renamed board-plot to board-act-one and rewrote 2 explicit card reference(s).' },
    {
      moved: false,
      toast: 'No existing folder named board-plot was found. Renamed the board and rewrote 2 explicit card reference(s).',
    },
  ])('"Rename folder" (moved $moved) moves the folder, rewrites the references and saves at once', async ({ moved, toast }) => {
    h.fake.answer('rename_board_asset_folder', () => ({ oldPath: '/docs/o', newPath: '/docs/n', moved }));
    ask(0, 'Act One');
    fireEvent.click(button('Rename folder'));
    await act(() => h.settle());
    expect(h.fake.callsTo('rename_board_asset_folder')).toEqual([
      { handle: h.session.getState().documentHandle, oldBoardName: 'Plot', newBoardName: 'Act One' },
    ]);
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['Act One', 'Second']);
    expect(cardText(0)).toBe('![[map.png]] and ![[sketch.png]]');
    expect(cardText(1)).toBe('![[./boards/board-act-one/map.png]]');
    expect(h.toasts).toContain(toast);
    expect(done.onComplete).toHaveBeenCalledTimes(1);
    const writes = h.modelWrites();
    expect(writes).toHaveLength(1);
    expect(writes[0]!.content).toContain('# Act One');
    expect(h.session.getState().isDirty).toBe(false);
  });

  it('a failed folder rename keeps the question open with the reason, and a second try can succeed', async () => {
    h.fake.fail('rename_board_asset_folder', 'Board asset folder already exists: /docs/assets/x');
    ask(0, 'Act One');
    fireEvent.click(button('Rename folder'));
    expect(button('Renaming...')).toBeDisabled();
    expect(button('Keep manual')).toBeDisabled();
    await act(() => h.settle());
    const reason = 'Could not rename the board media folder. Board asset folder already exists: /docs/assets/x';
    expect(screen.getByRole('alert')).toHaveTextContent(reason);
    expect(h.toasts).toContain(reason);
    expect(names()).toEqual(['Plot', 'Second']);
    expect(done.onComplete).not.toHaveBeenCalled();
    expect(done.onCancel).not.toHaveBeenCalled();
    h.fake.answer('rename_board_asset_folder', () => ({ oldPath: '/o', newPath: '/n', moved: true }));
    fireEvent.click(button('Rename folder'));
    await act(() => h.settle());
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['Act One', 'Second']);
  });

  it('a board renamed elsewhere while the folder moves cancels the question and renames nothing more', async () => {
    let answer!: (value: unknown) => void;
    h.fake.answer('rename_board_asset_folder', () => new Promise((resolve) => (answer = resolve)));
    ask(0, 'Act One');
    fireEvent.click(button('Rename folder'));
    await h.fake.waitForCall('rename_board_asset_folder');
    act(() => h.dispatch({ type: 'RENAME_BOARD', index: 0, name: 'Elsewhere' }));
    await act(async () => {
      answer({ oldPath: '/o', newPath: '/n', moved: true });
      await h.settle();
    });
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['Elsewhere', 'Second']);
    expect(cardText(1)).toBe('![[./boards/board-plot/map.png]]');
    expect(done.onCancel).toHaveBeenCalledTimes(1);
    expect(done.onComplete).not.toHaveBeenCalled();
  });

  it('a question that no longer applies does nothing on "Rename folder" and cancels on "Keep manual"', async () => {
    ask(0, 'Act One');
    act(() => h.dispatch({ type: 'RENAME_BOARD', index: 0, name: 'Elsewhere' }));
    fireEvent.click(button('Rename folder'));
    await act(() => h.settle());
    expect(h.fake.callsTo('rename_board_asset_folder')).toEqual([]);
    expect(dialog()).not.toBeNull();
    fireEvent.click(button('Keep manual'));
    expect(dialog()).toBeNull();
    expect(names()).toEqual(['Elsewhere', 'Second']);
    expect(done.onCancel).toHaveBeenCalledTimes(1);
  });
});
