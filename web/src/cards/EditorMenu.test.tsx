import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pathHandle } from '../document-handle';
import { parseReferenceTarget } from '../document';
import { followInternalLink } from './internalLinks';
import { boardMarkdown, renderCards } from './testing';

// Rendered cards load the whole Markdown pipeline; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

beforeEach(() => localStorage.clear());
afterEach(() => vi.useRealTimers());

const editor = () => screen.getByRole('textbox', { name: 'Card text' }) as HTMLTextAreaElement;

describe('the editor context menu and keys', () => {
  it('formats the selection through Format…', async () => {
    const h = renderCards(boardMarkdown('* make this bold'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    editor().setSelectionRange(10, 14);
    fireEvent.contextMenu(editor(), { clientX: 5, clientY: 5 });
    await h.user.click(screen.getByRole('menuitem', { name: /Format…/ }));
    await h.user.click(screen.getByRole('menuitem', { name: 'Bold' }));
    expect(editor().value).toBe('make this **bold**');
    await waitFor(() => expect(editor()).toHaveFocus());
  });

  it('replaces the importance token through Tessmarch commands…', async () => {
    const h = renderCards(boardMarkdown('* Scene ::!'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    fireEvent.contextMenu(editor());
    await h.user.click(screen.getByRole('menuitem', { name: /Tessmarch commands…/ }));
    await h.user.click(screen.getByRole('menuitem', { name: 'Importance !!!' }));
    expect(editor().value).toBe('Scene\n::!!!');
  });

  it('splits the card at the caret with Ctrl+K and continues in the new card', async () => {
    const h = renderCards(boardMarkdown('* First half. Second half.\n  ::#tag'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    editor().setSelectionRange(12, 12);
    await h.user.keyboard('{Control>}k{/Control}');
    expect(h.texts()).toEqual(['First half.', 'Second half.']);
    expect(h.session.getState().boards[0]!.columns[0]!.items[0]!.tags).toEqual(['tag']);
    await waitFor(() => expect(editor()).toHaveValue('Second half.'));
    expect(editor().selectionStart).toBe(0);
  });

  it('routes the native Undo into the focused editor, not the document', async () => {
    const h = renderCards(boardMarkdown('* One'));
    h.card(1).focus();
    await h.user.keyboard('{Enter} two');
    act(() => h.fake.emitEvent('native-undo', null));
    expect(editor().value).toBe('One');
    expect(h.session.getState().undoStack).toHaveLength(0);
  });
});

describe('the hover preview of a compact card', () => {
  it.each([
    { name: 'after 320 ms', peek: false, wait: 320 },
    { name: 'after 220 ms with the peek modifier held', peek: true, wait: 220 },
  ])('opens $name and closes when the pointer leaves', ({ peek, wait }) => {
    const h = renderCards(boardMarkdown('* Long text\n  ::collapse'));
    if (peek) act(() => h.session.dispatch({ type: 'SET_PEEK_MODIFIER', pressed: true }));
    vi.useFakeTimers();
    fireEvent.mouseEnter(h.card(1));
    act(() => void vi.advanceTimersByTime(wait - 1));
    expect(screen.queryByRole('complementary', { name: 'Card 1' })).toBeNull();
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.getByRole('complementary', { name: 'Card 1' })).toHaveTextContent('Long text');
    fireEvent.mouseLeave(h.card(1));
    expect(screen.queryByRole('complementary', { name: 'Card 1' })).toBeNull();
  });

  it('closes on Escape and never takes the focus from the card', () => {
    const h = renderCards(boardMarkdown('* Long text\n  ::collapse'));
    h.card(1).focus();
    vi.useFakeTimers();
    fireEvent.mouseEnter(h.card(1));
    act(() => void vi.advanceTimersByTime(320));
    expect(screen.getByRole('complementary', { name: 'Card 1' })).toBeInTheDocument();
    expect(h.card(1)).toHaveFocus();
    fireEvent.keyDown(h.card(1), { key: 'Escape' });
    expect(screen.queryByRole('complementary', { name: 'Card 1' })).toBeNull();
  });

  it('does not open for a card in a wide column', () => {
    const h = renderCards(boardMarkdown('* Short'));
    vi.useFakeTimers();
    fireEvent.mouseEnter(h.card(1));
    act(() => void vi.advanceTimersByTime(1000));
    expect(screen.queryByRole('complementary')).toBeNull();
  });
});

describe('following a link to another document', () => {
  const boards: never[] = [];
  it.each([
    { name: 'opens the other document', opener: vi.fn(async () => undefined), outcome: 'other', toast: null },
    { name: 'toasts when it cannot be opened', opener: vi.fn(async () => Promise.reject(new Error('gone'))), outcome: 'failed', toast: 'linkedDocumentFailed' },
  ])('$name', async ({ opener, outcome, toast }) => {
    const notify = vi.fn();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const result = await followInternalLink('../other/book.md#^mk-end', {
      boards,
      documentPath: pathHandle('/books/a/novel.md').kind === 'path' ? '/books/a/novel.md' : '',
      dispatch: vi.fn(),
      services: { openLinkedDocument: opener },
      notify,
    });
    expect(result).toBe(outcome);
    expect(opener).toHaveBeenCalledWith({ documentPath: '/books/other/book.md', target: parseReferenceTarget('../other/book.md#^mk-end') });
    if (toast) expect(notify).toHaveBeenCalledWith(toast);
    else expect(notify).not.toHaveBeenCalled();
  });

  it('toasts when the linked card of this document is gone', async () => {
    const notify = vi.fn();
    const dispatch = vi.fn();
    expect(await followInternalLink('#^mk-missing', { boards, documentPath: '/books/a/novel.md', dispatch, services: {}, notify })).toBe('missing');
    expect(notify).toHaveBeenCalledWith('linkNotFound');
    expect(dispatch).not.toHaveBeenCalled();
  });
});
