import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import CompositionApp from '../entries/CompositionApp';
import { createHarness, HANDLE, PATH, type Harness } from '../test/documentHarness';

const DRAFT = `---
file_open: false
---

# Plot

## Draft

* opening line
* middle line
* closing line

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
  for (const cmd of ['event.emit', 'event.emit_to', 'sync_window_menu_entry', 'window.set_title', 'close_window']) h.fake.answer(cmd, () => null);
  render(<CompositionApp initialHandle={HANDLE} initialTarget={{ boardIndex: 0, boardName: 'Plot', columnIndex: 0, columnName: 'Draft' }} />);
  await h.settle();
  await act(() => h.advance(50));
}

const cardRoot = (text: string) => screen.getByText(text).closest<HTMLElement>('[data-card-root]')!;
const selected = () => [...document.querySelectorAll('.composition-paper [data-card-root][data-selected="true"]')].map((e) => e.textContent?.trim());
const press = (key: string, modifiers: Partial<Record<'ctrlKey' | 'shiftKey', boolean>> = {}) =>
  act(() => void fireEvent.keyDown(document.activeElement ?? document.body, { key, ...modifiers }));

describe('board keys inside the composition column', () => {
  it('undoes an edit made in composition, but leaves Ctrl+Z to a card being edited', async () => {
    await openDraft();
    const card = cardRoot('opening line');
    fireEvent.doubleClick(card);
    const field = within(card).getByRole('textbox', { name: 'Card text' });
    fireEvent.change(field, { target: { value: 'rewritten line' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await h.settle();
    expect(screen.getByText('rewritten line')).toBeTruthy();
    cardRoot('rewritten line').focus();
    await press('z', { ctrlKey: true });
    expect(screen.getByText('opening line')).toBeTruthy();
    await press('z', { ctrlKey: true, shiftKey: true });
    expect(screen.getByText('rewritten line')).toBeTruthy();
    // In an open editor the key is the editor's own.
    const other = cardRoot('middle line');
    fireEvent.doubleClick(other);
    const editor = within(other).getByRole('textbox', { name: 'Card text' });
    editor.focus();
    fireEvent.keyDown(editor, { key: 'z', ctrlKey: true });
    await h.settle();
    expect(screen.getByText('rewritten line')).toBeTruthy();
  });

  it('selects with Shift+Down and Ctrl+A, and clears the selection with Escape', async () => {
    await openDraft();
    cardRoot('opening line').focus();
    await press('ArrowDown', { shiftKey: true });
    expect(selected()).toEqual([expect.stringContaining('opening line'), expect.stringContaining('middle line')]);
    await press('Escape');
    expect(selected()).toEqual([]);
    await press('a', { ctrlKey: true });
    expect(selected()).toHaveLength(3);
  });

  it('leaves the Zen read mode with Escape', async () => {
    await openDraft();
    fireEvent.click(within(screen.getByRole('toolbar', { name: 'Composition controls' })).getByRole('button', { name: 'Appearance' }));
    await act(() => h.advance(50));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Read mode' }));
    await act(() => h.advance(50));
    expect(document.querySelector('.composition-paper [data-card-root]')).toBeNull();
    (document.activeElement as HTMLElement | null)?.blur();
    await press('Escape');
    expect(document.querySelector('.composition-paper [data-card-root]')).not.toBeNull();
  });
});
