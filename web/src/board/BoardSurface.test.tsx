import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { BoardSurface } from './BoardSurface';
import { writeColumnClipboard } from './model/columnClipboard';

const DOC = `---
file_open: false
language: en
---

# Plot

## Ideas

* first idea
* second idea

## Empty

## Archive
`;

let h: Harness;
beforeEach(async () => {
  h = createHarness();
  await openIn(h, DOC);
});
afterEach(() => h.dispose());

function show() {
  return render(
    <AppProvider session={h.session}>
      <BoardSurface />
    </AppProvider>,
  );
}

const columnNamed = (name: string) => screen.getByRole('region', { name });
const names = () => h.session.getState().boards[0]!.columns.map((c) => c.name);

describe('the board surface', () => {
  it('shows the active board with its columns, the archive last', () => {
    show();
    expect(screen.getByRole('heading', { level: 2, name: 'Plot' })).toBeInTheDocument();
    const regions = screen.getAllByRole('region').map((r) => r.getAttribute('aria-label'));
    expect(regions).toEqual(['Ideas', 'Empty', 'Archive']);
    expect(within(columnNamed('Ideas')).getByText('first idea')).toBeInTheDocument();
  });

  it('shows only the cards the view bar\'s filter matches', () => {
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Filter by tags: switch mode' }));
    fireEvent.change(screen.getByRole('searchbox', { name: 'Filter cards by text' }), { target: { value: 'second' } });
    expect(h.session.getState().filter).toBe('second');
    expect(within(columnNamed('Ideas')).queryByText('first idea')).not.toBeInTheDocument();
    expect(within(columnNamed('Ideas')).getByText('second idea')).toBeInTheDocument();
  });

  it('leaves the focus in an add-card editor opened before the board moves focus on the next frame', () => {
    const frames: FrameRequestCallback[] = [];
    const raf = vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
    try {
      show();
      (document.activeElement as HTMLElement | null)?.blur();
      act(() => h.session.dispatch({ type: 'SET_FOCUS', columnIndex: 1, itemIndex: null }));
      expect(frames.length).toBeGreaterThan(0);
      fireEvent.click(within(columnNamed('Ideas')).getByRole('button', { name: 'Add card at bottom' }));
      const field = within(columnNamed('Ideas')).getByRole('textbox', { name: 'Add card at bottom' });
      expect(field).toHaveFocus();
      act(() => frames.splice(0).forEach((frame) => frame(0)));
      expect(field).toHaveFocus();
    } finally {
      raf.mockRestore();
    }
  });

  it('adds cards from the add-card editor and keeps it open for the next one', async () => {
    show();
    fireEvent.click(within(columnNamed('Empty')).getByRole('button', { name: 'Add card at bottom' }));
    const field = within(columnNamed('Empty')).getByRole('textbox', { name: 'Add card at bottom' });
    fireEvent.change(field, { target: { value: '  a new scene  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.change(field, { target: { value: 'and another' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    const texts = h.session.getState().boards[0]!.columns[1]!.items.map((c) => c.text);
    expect(texts).toEqual(['a new scene']);
    expect(h.session.getState().isDirty).toBe(true);
  });

  it('renames a column with its trailing flags', () => {
    show();
    fireEvent.doubleClick(within(columnNamed('Ideas')).getByRole('heading', { name: 'Ideas' }));
    const field = screen.getByRole('textbox', { name: 'Rename column' });
    fireEvent.change(field, { target: { value: 'Scenes ::play ::no_count_view' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    const column = h.session.getState().boards[0]!.columns[0]!;
    expect([column.name, column.play, column.countView]).toEqual(['Scenes', true, false]);
  });

  it('asks before deleting an empty column and deletes on confirm', () => {
    show();
    fireEvent.click(within(columnNamed('Empty')).getByRole('button', { name: 'Delete empty column' }));
    const dialog = screen.getByRole('alertdialog');
    expect(dialog).toHaveTextContent('Delete the empty column "Empty"?');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete Column' }));
    expect(names()).toEqual(['Ideas', 'Archive']);
  });

  it('the column context menu pastes a copied column with a unique name', async () => {
    const column = h.session.getState().boards[0]!.columns[0]!;
    writeColumnClipboard(column, 'copy', { boardId: h.session.getState().boards[0]!.id, width: null });
    show();
    fireEvent.contextMenu(columnNamed('Empty'));
    fireEvent.click(screen.getByRole('menuitem', { name: /Paste column/ }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Right' }));
    expect(names()).toEqual(['Ideas', 'Empty', 'Ideas 2', 'Archive']);
  });

  it.each([
    { heading: 'Ideas', enabled: true },
    { heading: 'Ideas ::count_view', enabled: false },
    { heading: 'Ideas ::no_count_view', enabled: false },
  ])('the count button of "$heading" is enabled: $enabled', async ({ heading, enabled }) => {
    h.dispose();
    h = createHarness();
    await openIn(h, DOC.replace('## Ideas', `## ${heading}`));
    show();
    const button = within(columnNamed('Ideas')).getByRole('button', { name: 'Count mode' });
    if (enabled) expect(button).toBeEnabled();
    else expect(button).toBeDisabled();
  });

  it('refuses editing tools in a read-only window', async () => {
    h.dispose();
    h = createHarness();
    await openIn(h, DOC, { readOnly: true });
    show();
    expect(within(columnNamed('Ideas')).queryByRole('button', { name: 'Add card at bottom' })).toBeNull();
    fireEvent.contextMenu(columnNamed('Ideas'));
    const menu = screen.getByRole('menu');
    expect(menu).toHaveTextContent('Editing is unavailable while the document is read-only or has a file conflict.');
    expect(within(menu).getByRole('menuitem', { name: /Delete column/ })).toHaveAttribute('aria-disabled', 'true');
  });

  it('Escape clears a selection and undo restores a deleted column', async () => {
    show();
    act(() => h.session.store.setState({ ...h.session.getState(), selection: { boardIndex: 0, columnIndex: 0, itemIds: [h.session.getState().boards[0]!.columns[0]!.items[0]!.id], anchorItemId: null, scope: 'column', touchMode: false } }));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(h.session.getState().selection).toBeNull();
    act(() => h.dispatch({ type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 1 }));
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    expect(names()).toEqual(['Ideas', 'Empty', 'Archive']);
  });
});
