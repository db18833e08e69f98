import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { INPUT_QUIET_MS } from '../board/useInputQuiet';
import CompositionApp from '../entries/CompositionApp';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { createHarness, HANDLE, PATH, type Harness } from '../test/documentHarness';
import { scopedKey } from './preferences';

const DRAFT = `---
file_open: false
---

# Plot

## Draft

* plain card with **bold** words
* urgent card
  ::!!

## Archive
`;

let h: Harness;
afterEach(() => {
  h.dispose();
  localStorage.clear();
});

async function openDraft() {
  h = createHarness();
  h.backend.seed(PATH, DRAFT);
  for (const cmd of ['event.emit', 'event.emit_to', 'sync_window_menu_entry', 'window.set_title', 'close_window', 'write_text_export']) h.fake.answer(cmd, () => null);
  h.fake.answer('dialog.save', () => '/home/w/out/Draft.md');
  render(<CompositionApp initialHandle={HANDLE} initialTarget={{ boardIndex: 0, boardName: 'Plot', columnIndex: 0, columnName: 'Draft' }} />);
  await h.settle();
  await act(() => h.advance(50));
}

// Menus are placed after a frame of the fake clock.
const find = async (role: string, name: string | RegExp) => {
  await act(() => h.advance(50));
  return screen.getByRole(role, { name });
};
async function openTool(name: string) {
  fireEvent.click(within(screen.getByRole('toolbar', { name: 'Composition controls' })).getByRole('button', { name: 'Appearance' }));
  fireEvent.click(await find('menuitem', name));
  await act(() => h.advance(50));
}
const closeWindow = () =>
  act(async () => {
    h.fake.emitEvent(CLOSE_REQUESTED_EVENT, null, '');
    await h.settle();
  });
const zenDisplay = () => JSON.parse(localStorage.getItem(scopedKey('kanban_zen_display', { documentPath: PATH, boardName: 'Plot' })!) ?? '{}');
const cardCounts = () => [...document.querySelectorAll('.composition-paper [data-card-count]')].map((e) => e.textContent);
const columnCount = () => document.querySelector('.composition-paper .board-column-words')?.textContent ?? '';
const cardTexts = () => [...document.querySelectorAll('.composition-paper [data-card-id]')].map((e) => e.textContent ?? '');

describe('column tools of the Zen display', () => {
  it('counts the column its own way in composition, leaving the board\'s settings alone', async () => {
    await openDraft();
    expect(cardCounts()).toEqual([]);
    await openTool('Word count');
    fireEvent.click(screen.getByRole('menuitemradio', { name: 'Words' }));
    // The column's total waits for the writer's first pause.
    await act(() => h.advance(INPUT_QUIET_MS));
    expect(columnCount()).toBe('w 7 · ');
    expect(cardCounts()).toEqual(['w 5', 'w 2']);
    await openTool('Word count');
    fireEvent.click(screen.getByRole('menuitemradio', { name: 'Column' }));
    expect(cardCounts()).toEqual([]);
    expect(columnCount()).toBe('w 7 · ');
    expect(zenDisplay()).toMatchObject({ countMode: 'words', countScope: 'column' });
    // Back to the board's choice: no counts, and nothing stored for it.
    await openTool('Word count');
    fireEvent.click(screen.getAllByRole('menuitemradio', { name: 'As on the board' })[0]!);
    expect(columnCount()).toBe('');
    expect(zenDisplay().countMode).toBeUndefined();
    // The document was not changed, so closing writes nothing.
    await closeWindow();
    expect(h.fake.callsTo('close_window')).toHaveLength(1);
    expect(h.modelWrites()).toHaveLength(0);
  });

  it('shows the cards as raw source from the display settings, kept for the board', async () => {
    await openDraft();
    expect(document.querySelector('.composition-paper strong')?.textContent).toBe('bold');
    await openTool('Display settings');
    const panel = screen.getByRole('dialog', { name: 'Display settings' });
    fireEvent.click(within(panel).getByRole('radio', { name: /Raw source/ }));
    expect(document.querySelector('.composition-paper strong')).toBeNull();
    expect(cardTexts()[0]).toContain('**bold**');
    expect(zenDisplay().cards).toEqual({ rawMode: true });
    fireEvent.click(within(panel).getByRole('button', { name: 'Reset' }));
    expect(document.querySelector('.composition-paper strong')?.textContent).toBe('bold');
    expect(zenDisplay().cards).toEqual({});
    await closeWindow();
    expect(h.modelWrites()).toHaveLength(0);
  });

  it('sorts the cards and exports the column', async () => {
    await openDraft();
    await openTool('Sort cards');
    expect(cardTexts()[0]).toContain('urgent card');
    expect(screen.getByRole('menuitem', { name: 'Sort cards' })).toHaveProperty('ariaDisabled', 'true');
    expect(screen.getByRole('menuitem', { name: 'Draft cards with AI' })).toHaveProperty('ariaDisabled', 'true');
    fireEvent.click(screen.getByRole('menuitem', { name: 'Export column' }));
    await act(() => h.advance(50));
    expect(h.fake.callsTo('dialog.save')).toMatchObject([{ defaultPath: 'Plot - Draft.md' }]);
    const written = h.fake.callsTo('write_text_export') as Array<{ path: string; content: string }>;
    expect(written.map((w) => w.path)).toEqual(['/home/w/out/Draft.md']);
    expect(written[0]!.content).toContain('urgent card');
  });
});
