import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { openCommandPalette } from '../command-palette';
import CompositionApp from '../entries/CompositionApp';
import { createHarness, HANDLE, PATH, type Harness } from '../test/documentHarness';
import { scopedKey } from './preferences';
import { zenWorkspaceKey } from './zenWorkspace';
import { allowCmdkMeasuring } from '../test/cmdkMeasuring';

const NOVEL = `---
file_open: false
---

# Plot

## Ideas

* first idea

## Scenes

* a scene
* second scene

## Archive

# Notes

## Loose

* a note

## Archive
`;

let h: Harness;
afterEach(() => {
  h.dispose();
  vi.unstubAllGlobals();
  localStorage.clear();
});

async function openComposition(target: Record<string, unknown>) {
  h = createHarness();
  h.backend.seed(PATH, NOVEL);
  for (const cmd of ['event.emit', 'event.emit_to', 'sync_window_menu_entry', 'window.set_title', 'close_window', 'window.set_always_on_top']) h.fake.answer(cmd, () => null);
  render(<CompositionApp initialHandle={HANDLE} initialTarget={{ boardIndex: 0, boardName: 'Plot', columnIndex: 0, columnName: 'Ideas', ...target }} />);
  await h.settle();
  await vi.waitFor(() => expect(screen.getByRole('toolbar', { name: 'Composition controls' })).toBeTruthy());
}

// The harness runs on a fake clock: menus are placed after a frame, so the clock moves first.
const find = async (role: string, options: { name: string | RegExp }) => {
  await act(() => h.advance(50));
  return screen.getByRole(role, options);
};
const findAll = async (role: string) => {
  await act(() => h.advance(50));
  return screen.getAllByRole(role);
};
const strip = () => within(screen.getByRole('toolbar', { name: 'Composition controls' }));
const location = () => strip().getByRole('button', { name: /\// }).textContent;
const focusedCard = () => document.querySelector('[data-card-id][data-focused="true"]')?.textContent ?? '';
async function jumpTo(text: string) {
  fireEvent.click(strip().getByRole('button', { name: /\// }));
  fireEvent.click(await find('menuitem', { name: 'Jump to a card' }));
  const search = await find('searchbox', { name: 'Search the chosen columns' });
  fireEvent.change(search, { target: { value: text } });
  fireEvent.keyDown(search, { key: 'Enter' });
  await act(() => h.advance(50));
}
const key = (k: string) => act(() => void fireEvent.keyDown(document.body, { key: k }));

describe('global Zen', () => {
  it('steps through the chosen columns with Left and Right, keeping the card position', async () => {
    await openComposition({ workspace: true, columnIndex: 1, columnName: 'Scenes' });
    expect(location()).toBe('Plot / Scenes');
    // The second card of Scenes has focus; Ideas has one card, so the position is cut to it.
    await jumpTo('second');
    expect(focusedCard()).toContain('second scene');
    key('ArrowLeft');
    expect(location()).toBe('Plot / Ideas');
    expect(focusedCard()).toContain('first idea');
    expect(strip().getByRole('button', { name: /Previous column/ })).toHaveProperty('disabled', true);
    key('ArrowRight');
    expect(location()).toBe('Plot / Scenes');
    expect(strip().getByRole('button', { name: /Next column/ })).toHaveProperty('disabled', true);
  });

  it('takes a column of another board into the sequence and remembers the choice', async () => {
    await openComposition({ workspace: true });
    fireEvent.click(strip().getByRole('button', { name: 'Plot / Ideas' }));
    fireEvent.click(await find('menuitem', { name: 'Choose columns' }));
    expect(screen.getByText('2 columns chosen')).toBeTruthy();
    fireEvent.click(screen.getByRole('menuitem', { name: /^Loose/ }));
    expect(screen.getByText('3 columns chosen')).toBeTruthy();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    await act(() => h.advance(50));
    expect(screen.queryByRole('menu')).toBeNull();
    key('ArrowRight');
    key('ArrowRight');
    expect(location()).toBe('Notes / Loose');
    expect(screen.getByText('a note')).toBeTruthy();
    const stored = JSON.parse(localStorage.getItem(zenWorkspaceKey(PATH)!)!);
    expect(stored.selected.map((e: { columnName: string }) => e.columnName)).toEqual(['Ideas', 'Scenes', 'Loose']);
    expect(stored.active).toMatchObject({ boardName: 'Notes', columnName: 'Loose' });
  });

  it('jumps to the first card that matches the search on Enter', async () => {
    await openComposition({ workspace: true });
    await jumpTo('second');
    expect(location()).toBe('Plot / Scenes');
    expect(focusedCard()).toContain('second scene');
  });

  it('selects the cards of the column shown with Up and Down, stopping at either end', async () => {
    await openComposition({ workspace: true, columnIndex: 1, columnName: 'Scenes' });
    expect(focusedCard()).toBe('');
    const steps: Array<[string, string]> = [
      ['ArrowDown', 'a scene'],
      ['ArrowDown', 'second scene'],
      ['ArrowDown', 'second scene'],
      ['ArrowUp', 'a scene'],
      ['ArrowUp', 'a scene'],
    ];
    for (const [k, card] of steps) {
      key(k);
      await act(() => h.advance(50));
      expect(focusedCard()).toContain(card);
      expect(document.activeElement?.closest('[data-card-id]')?.textContent).toContain(card);
    }
  });

  it.each([
    ['ArrowRight', 'a column step'],
    ['ArrowDown', 'a card step'],
  ])('leaves %s to a card being edited (%s)', async (k) => {
    await openComposition({ workspace: true, columnIndex: 1, columnName: 'Scenes' });
    const card = screen.getByText('a scene').closest<HTMLElement>('[data-card-root]')!;
    fireEvent.doubleClick(card);
    const field = within(card).getByRole('textbox', { name: 'Card text' });
    field.focus();
    fireEvent.keyDown(field, { key: k });
    await act(() => h.advance(50));
    expect(location()).toBe('Plot / Scenes');
    expect(document.activeElement).toBe(field);
  });

  it('leaves the arrows to an open menu', async () => {
    await openComposition({ workspace: true, columnIndex: 1, columnName: 'Scenes' });
    fireEvent.click(strip().getByRole('button', { name: /\// }));
    const item = await find('menuitem', { name: 'Jump to a card' });
    for (const k of ['ArrowDown', 'ArrowRight']) fireEvent.keyDown(item, { key: k });
    expect(focusedCard()).toBe('');
    expect(location()).toBe('Plot / Scenes');
  });
});

describe('composition menus and palette', () => {
  it('changes one paper option of the active preset and keeps it for the board', async () => {
    await openComposition({});
    fireEvent.click(strip().getByRole('button', { name: 'Appearance' }));
    fireEvent.click(await find('menuitem', { name: 'Paper' }));
    fireEvent.click(await find('menuitem', { name: 'Card gap +' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Paper opacity −' }));
    const stored = JSON.parse(localStorage.getItem(scopedKey('kanban_zen_appearance', { documentPath: PATH, boardName: 'Plot' })!)!);
    expect(stored.profiles.standard).toMatchObject({ cardGap: 10, paperOpacity: 0.9 });
    expect(document.querySelector<HTMLElement>('.composition')!.style.getPropertyValue('--composition-card-gap')).toBe('10px');
  });

  it('shows the column in read mode from the board\'s Zen display', async () => {
    await openComposition({});
    fireEvent.click(strip().getByRole('button', { name: 'Appearance' }));
    fireEvent.click(await find('menuitem', { name: 'Read mode' }));
    expect(document.querySelector('.composition-paper [data-card-root]')).toBeNull();
    expect(screen.getByText('first idea')).toBeTruthy();
    const display = JSON.parse(localStorage.getItem(scopedKey('kanban_zen_display', { documentPath: PATH, boardName: 'Plot' })!)!);
    expect(display.readMode).toBe(true);
  });

  it('lists only its own commands in the palette, and opens a menu page from there', async () => {
    allowCmdkMeasuring();
    await openComposition({ workspace: true });
    act(() => openCommandPalette());
    const options = (await findAll('option')).map((o) => o.textContent ?? '');
    expect(options.some((o) => o.includes('Zen: paper'))).toBe(true);
    expect(options.some((o) => o.includes('Zen: choose columns'))).toBe(true);
    expect(options.every((o) => !o.includes('Open in composition'))).toBe(true);
    fireEvent.click(screen.getByRole('option', { name: /Zen: paper/ }));
    expect(await find('menuitem', { name: 'Card gap +' })).toBeTruthy();
  });
});
