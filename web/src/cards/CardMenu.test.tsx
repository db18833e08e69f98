import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CARD_CLIPBOARD_KEY, readCopiedReference, requestItemCommand } from '../workspace-commands';
import { boardMarkdown, renderCards } from './testing';

// Rendered cards load the whole Markdown pipeline; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

beforeEach(() => localStorage.clear());

const openMenu = (card: HTMLElement) => fireEvent.contextMenu(card, { clientX: 20, clientY: 30 });

describe('the card menu', () => {
  it('opens at the pointer with the card title and copies the card', async () => {
    const h = renderCards(boardMarkdown('* # Arrival\n  The ship lands.'));
    openMenu(h.card(1));
    const menu = screen.getByRole('menu', { name: 'Context actions' });
    expect(menu).toHaveTextContent('Arrival');
    expect(menu).toHaveTextContent('Board View · Card');
    await h.user.click(within(menu).getByRole('menuitem', { name: /Copy card/ }));
    expect(h.toasts).toContain('Card copied');
    expect(JSON.parse(localStorage.getItem(CARD_CLIPBOARD_KEY)!).cards[0].text).toBe('# Arrival\nThe ship lands.');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('sets a property through its choice group', async () => {
    const h = renderCards(boardMarkdown('* Scene'));
    openMenu(h.card(1));
    await h.user.click(screen.getByRole('menuitemradio', { name: 'Blue' }));
    expect(h.session.getState().boards[0]!.columns[0]!.items[0]!.tint).toBe('blue');
  });

  it('asks before deleting', async () => {
    const h = renderCards(boardMarkdown('* Scene\n* Other'));
    openMenu(h.card(1));
    await h.user.click(screen.getByRole('menuitem', { name: /^Delete/ }));
    const question = screen.getByRole('alertdialog', { name: 'Delete Card?' });
    await h.user.click(within(question).getByRole('button', { name: 'Delete' }));
    expect(h.texts()).toEqual(['Other']);
  });

  it('offers only reading actions in a read-only document', async () => {
    const h = renderCards(boardMarkdown('* Scene'), { readOnly: true });
    openMenu(h.card(1));
    const menu = screen.getByRole('menu');
    expect(menu).toHaveTextContent('Editing is unavailable while the document is read-only or has a file conflict.');
    expect(within(menu).getByRole('menuitem', { name: /^Cut/ })).toHaveAttribute('aria-disabled', 'true');
    await h.user.click(within(menu).getByRole('menuitem', { name: 'Copy text' }));
    await waitFor(() => expect(h.services.writeClipboardText).toHaveBeenCalledWith('Scene'));
  });

  it('copies a link, giving the card a link id first', async () => {
    const h = renderCards(boardMarkdown('* # Arrival'));
    openMenu(h.card(1));
    await h.user.click(screen.getByRole('menuitem', { name: /Links & instances/ }));
    await h.user.click(screen.getByRole('menuitem', { name: /Copy link/ }));
    const card = h.session.getState().boards[0]!.columns[0]!.items[0]!;
    expect(card.linkId).toBe(`mk-${card.id}`);
    expect(h.services.writeClipboardText).toHaveBeenCalledWith(`[Arrival](#^mk-${card.id})`);
    expect(readCopiedReference('link')).toMatchObject({ documentPath: '/books/novel.md', linkId: `mk-${card.id}` });
  });
});

describe('command requests and keys on a card', () => {
  it('runs a requested command on the named card only, under the read-only rule', () => {
    const h = renderCards(boardMarkdown('* One\n* Two'));
    const two = h.session.getState().boards[0]!.columns[0]!.items[1]!;
    let handled = false;
    act(() => {
      handled = requestItemCommand({ itemId: two.id, command: 'archive' });
    });
    expect(handled).toBe(true);
    expect(h.texts()).toEqual(['One']);
    expect(h.texts(2)).toEqual(['Two']);
    expect(requestItemCommand({ itemId: 'nobody', command: 'archive' })).toBe(false);
  });

  it('refuses requested changes in a read-only document', () => {
    const h = renderCards(boardMarkdown('* One'), { readOnly: true });
    const one = h.session.getState().boards[0]!.columns[0]!.items[0]!;
    expect(requestItemCommand({ itemId: one.id, command: 'archive' })).toBe(false);
    expect(h.texts()).toEqual(['One']);
  });

  it.each([
    { name: 'Alt+ArrowDown moves the card down', keys: '{Alt>}{ArrowDown}{/Alt}', todo: ['Two', 'One'], done: [] },
    { name: 'Alt+ArrowRight moves it to the next column', keys: '{Alt>}{ArrowRight}{/Alt}', todo: ['Two'], done: ['One'] },
    { name: 'Shift+Alt+ArrowUp duplicates it above', keys: '{Shift>}{Alt>}{ArrowUp}{/Alt}{/Shift}', todo: ['One', 'One', 'Two'], done: [] },
    { name: 'X sends it to Done', keys: 'x', todo: ['Two'], done: ['One'] },
    { name: 'Backspace archives it', keys: '{Backspace}', todo: ['Two'], done: [] },
  ])('$name', async ({ keys, todo, done }) => {
    const h = renderCards(boardMarkdown('* One\n* Two'));
    h.card(1).focus();
    await h.user.keyboard(keys);
    expect(h.texts(0)).toEqual(todo);
    expect(h.texts(1)).toEqual(done);
  });

  it('asks before deleting from the archive column', async () => {
    const h = renderCards(boardMarkdown('* One').replace('## Archive\n', '## Archive\n\n* Old\n'));
    const old = screen.getAllByRole('article').find((el) => el.textContent?.includes('Old'))!;
    old.focus();
    await h.user.keyboard('{Backspace}');
    expect(screen.getByRole('alertdialog', { name: 'Delete Card?' })).toBeInTheDocument();
    await h.user.keyboard('{Enter}');
    expect(h.texts(2)).toEqual([]);
  });

  it('follows an internal link to a card of the same document', async () => {
    const h = renderCards(boardMarkdown('* See [the end](#^mk-end)\n* Middle\n* The end ::id:mk-end'));
    h.session.dispatch({ type: 'SET_FOCUS', columnIndex: 0, itemIndex: 0 });
    const requestFrame = vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => {
      cb(0);
      return 0;
    });
    await h.user.click(screen.getByRole('link', { name: 'the end' }));
    expect(h.session.getState().focusedItemIndex).toBe(2);
    expect(h.card(3)).toHaveFocus();
    requestFrame.mockRestore();
  });
});
