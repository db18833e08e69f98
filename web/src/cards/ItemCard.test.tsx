import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { boardMarkdown, renderCards } from './testing';
import { CardList } from './CardList';

// Rendered cards load the whole Markdown pipeline; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

beforeEach(() => localStorage.clear());

const editor = () => screen.getByRole('textbox', { name: 'Card text' }) as HTMLTextAreaElement;

describe('editing a card inline', () => {
  it('opens on Enter with the metadata as tokens and commits on Enter', async () => {
    const h = renderCards(boardMarkdown('* Opening scene\n  ::!! ::#hero'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    expect(editor().value).toBe('Opening scene\n!! #hero');
    expect(editor().selectionStart).toBe(editor().value.length);
    await h.user.type(editor(), ' at dawn', { initialSelectionStart: 13, initialSelectionEnd: 13 });
    await h.user.keyboard('{Enter}');
    const card = h.session.getState().boards[0]!.columns[0]!.items[0]!;
    expect(card).toMatchObject({ text: 'Opening scene at dawn', important: 2, tags: ['hero'] });
    expect(screen.queryByRole('textbox', { name: 'Card text' })).toBeNull();
    expect(h.session.getState().isDirty).toBe(true);
  });

  it('completes a typed tag from the tags of the whole document as it stands when the editor opens', async () => {
    const h = renderCards(boardMarkdown('* One\n* Two ::#heroine ::#harbour'));
    h.card(1).focus();
    await h.user.keyboard('{Enter} #h');
    const list = screen.getByRole('listbox', { name: 'Tag suggestions' });
    expect(within(list).getAllByRole('option').map((o) => o.textContent)).toEqual(['#harbour', '#heroine']);
    await h.user.keyboard('e{Enter}');
    expect(editor().value).toBe('One #heroine ');
    await h.user.keyboard('{Enter}');
    h.session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 1, item: { tags: ['heron'] } });
    h.card(1).focus();
    await h.user.keyboard('{Enter} #her');
    expect(within(screen.getByRole('listbox', { name: 'Tag suggestions' })).getAllByRole('option').map((o) => o.textContent)).toEqual(['#heroine', '#heron']);
  });

  it('commits when focus leaves the editor', async () => {
    const h = renderCards(boardMarkdown('* One\n* Two'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}!');
    await h.user.click(h.card(2));
    expect(h.texts()).toEqual(['One!', 'Two']);
  });

  it('closes on Escape without asking when nothing changed', async () => {
    const h = renderCards(boardMarkdown('* One'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}{Escape}');
    expect(screen.queryByRole('textbox', { name: 'Card text' })).toBeNull();
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(h.session.getState().isDirty).toBe(false);
  });

  it('asks before discarding changes, and keeps them when asked to', async () => {
    const h = renderCards(boardMarkdown('* One'));
    h.card(1).focus();
    await h.user.keyboard('{Enter} more{Escape}');
    const question = screen.getByRole('alertdialog', { name: 'Discard Card Changes?' });
    expect(question).toHaveAccessibleDescription('This card has uncommitted changes. Discard them and stop editing?');
    await h.user.click(within(question).getByRole('button', { name: 'Keep Editing' }));
    expect(editor().value).toBe('One more');
    await h.user.keyboard('{Escape}');
    await h.user.click(screen.getByRole('button', { name: 'Discard Changes' }));
    expect(screen.queryByRole('textbox', { name: 'Card text' })).toBeNull();
    expect(h.texts()).toEqual(['One']);
  });

  it('undoes typing in the editor with Ctrl+Z, leaving the document alone', async () => {
    const h = renderCards(boardMarkdown('* One\n* Two'));
    h.card(2).focus();
    await h.user.keyboard('{Enter}{Backspace}{Backspace}{Backspace}Three{Enter}');
    h.card(1).focus();
    await h.user.keyboard('{Enter} and more');
    await h.user.keyboard('{Control>}z{/Control}');
    expect(editor().value).toBe('One');
    expect(h.texts()).toEqual(['One', 'Three']);
    expect(h.session.getState().undoStack).toHaveLength(1);
  });

  it('removes a card inserted empty and left empty', async () => {
    const h = renderCards(boardMarkdown('* One'));
    h.card(1).focus();
    await h.user.keyboard('{Control>}{ArrowDown}{/Control}');
    await waitFor(() => expect(editor()).toHaveFocus());
    expect(h.texts()).toEqual(['One', '']);
    await h.user.keyboard('{Enter}');
    expect(h.texts()).toEqual(['One']);
  });

  it('refuses to edit a read-only document', async () => {
    const h = renderCards(boardMarkdown('* One'), { readOnly: true });
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    expect(screen.queryByRole('textbox', { name: 'Card text' })).toBeNull();
  });
});

describe('the comments of a card', () => {
  it('lists the inline and line comments with their line numbers while the toggle is on', async () => {
    const h = renderCards(boardMarkdown('* Opening // needs a hook\n  The door opens\n  ::vn/comment/line/2/"too quiet"\n* No comments here'));
    expect(within(h.card(2)).queryByRole('button', { name: /comment/ })).toBeNull();
    const toggle = within(h.card(1)).getByRole('button', { name: 'Show or hide 2 comments' });
    expect(toggle).toHaveAttribute('aria-pressed', 'false');
    expect(within(h.card(1)).queryByRole('list', { name: 'Comments' })).toBeNull();
    await h.user.click(toggle);
    const list = within(h.card(1)).getByRole('list', { name: 'Comments' });
    expect(within(list).getAllByRole('listitem').map((i) => i.textContent)).toEqual(['Line 1needs a hook', 'Line 2too quiet']);
    expect(toggle).toHaveAttribute('aria-pressed', 'true');
    // The toggle neither edits nor changes the card.
    expect(screen.queryByRole('textbox', { name: 'Card text' })).toBeNull();
    expect(h.session.getState().isDirty).toBe(false);
    await h.user.click(toggle);
    expect(within(h.card(1)).queryByRole('list', { name: 'Comments' })).toBeNull();
  });
});

describe('a change underneath an open draft', () => {
  it('merges a different field silently', async () => {
    const h = renderCards(boardMarkdown('* One'));
    h.card(1).focus();
    await h.user.keyboard('{Enter} two');
    act(() => h.session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { tint: 'red' } }));
    expect(editor().value).toBe('One two\n::red');
    await h.user.keyboard('{Enter}');
    expect(h.session.getState().boards[0]!.columns[0]!.items[0]).toMatchObject({ text: 'One two', tint: 'red' });
  });

  it('keeps the draft and offers the choices when the same field changed', async () => {
    const h = renderCards(boardMarkdown('* One'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}{Shift>}{Enter}{/Shift}!');
    act(() => h.session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { important: 3 } }));
    const notice = screen.getByRole('alert');
    expect(notice).toHaveTextContent('The same field changed in the document and your draft. Your draft is retained.');
    expect(editor().value).toBe('One\n!');
    await h.user.click(within(notice).getByRole('button', { name: 'Use current conflicting fields' }));
    expect(editor().value).toBe('One\n!!!');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('pasting into a card', () => {
  it('stores a clipboard image in the board folder and inserts its reference', async () => {
    const writeBoardAsset = vi.fn(async () => '/books/assets/x.png');
    const h = renderCards(boardMarkdown('* Scene'), {
      services: { readClipboardImageAsset: async () => ({ extension: 'png', data: [137, 80, 78, 71] }), writeBoardAsset },
    });
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    await h.user.paste('ignored text');
    await waitFor(() => expect(editor().value).toBe('Scene::paste-20250302-140309-3f2a.png'));
    expect(writeBoardAsset).toHaveBeenCalledWith({ handle: expect.anything(), boardName: 'Plot' }, 'paste-20250302-140309-3f2a.png', [137, 80, 78, 71]);
    expect(h.toasts).toContain('Image pasted as paste-20250302-140309-3f2a.png');
  });

  it('inserts clipboard text at the caret', async () => {
    const h = renderCards(boardMarkdown('* Scene'), { services: { readClipboardText: async () => ' pasted' } });
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    await h.user.paste('from the event');
    await waitFor(() => expect(editor().value).toBe('Scene pasted'));
  });

  it('refuses an image data URL as text', async () => {
    const h = renderCards(boardMarkdown('* Scene'), { services: { readClipboardText: async () => 'data:image/png;base64,AAAA' } });
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    await h.user.paste('x');
    await waitFor(() => expect(h.toasts).toContain('Clipboard image could not be imported'));
    expect(editor().value).toBe('Scene');
  });

  it('starts editing and pastes with Ctrl+V on a focused card', async () => {
    const h = renderCards(boardMarkdown('* Scene'), { services: { readClipboardText: async () => '!' } });
    h.card(1).focus();
    await h.user.keyboard('{Control>}v{/Control}');
    await waitFor(() => expect(editor().value).toBe('Scene!'));
  });

  it('appends a file dropped on a card that is not being edited', async () => {
    const importMediaFile = vi.fn(async () => 'photo.png');
    const h = renderCards(boardMarkdown('* Scene'), { services: { importMediaFile } });
    const file = new File([new Uint8Array([1])], 'photo.png', { type: 'image/png' });
    fireEvent.drop(h.card(1), { dataTransfer: { files: [file], types: ['Files'] } });
    await waitFor(() => expect(h.texts()).toEqual(['Scene\n![[photo.png]]']));
    expect(h.toasts).toContain('Added photo.png');
  });

  it('takes a drop on a card for itself, so the column around it imports nothing more', async () => {
    const importMediaFile = vi.fn(async () => 'photo.png');
    const column = vi.fn();
    const h = renderCards(boardMarkdown('* Scene'), {
      services: { importMediaFile },
      content: (
        <div onDrop={column}>
          <CardList />
        </div>
      ),
    });
    const file = new File([new Uint8Array([1])], 'photo.png', { type: 'image/png' });
    fireEvent.drop(h.card(1), { dataTransfer: { files: [file], types: ['Files'] } });
    await waitFor(() => expect(h.texts()).toEqual(['Scene\n![[photo.png]]']));
    expect(importMediaFile).toHaveBeenCalledTimes(1);
    expect(column).not.toHaveBeenCalled();
  });

  it('refuses dropped files that are not images or PDFs', async () => {
    const importMediaFile = vi.fn(async () => 'notes.txt');
    const h = renderCards(boardMarkdown('* Scene'), { services: { importMediaFile } });
    const file = new File(['x'], 'notes.txt', { type: 'text/plain' });
    fireEvent.drop(h.card(1), { dataTransfer: { files: [file], types: ['Files'] } });
    await waitFor(() => expect(h.toasts).toContain('Only images and PDFs can be dropped here'));
    expect(importMediaFile).not.toHaveBeenCalled();
    expect(h.texts()).toEqual(['Scene']);
  });
});

describe('the edit dialog', () => {
  it('edits a collapsed card in a dialog with Save and Cancel', async () => {
    const h = renderCards(boardMarkdown('* Long scene\n  ::collapse'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    const dialog = screen.getByRole('dialog', { name: 'Edit card 1' });
    expect(within(dialog).getByRole('textbox', { name: 'Card text' })).toHaveValue('Long scene\n::collapse');
    await h.user.keyboard('{Shift>}{Enter}{/Shift}More');
    await h.user.click(within(dialog).getByRole('button', { name: 'Save' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(h.session.getState().boards[0]!.columns[0]!.items[0]).toMatchObject({ text: 'Long scene\nMore', contentCollapsed: true });
  });

  it('asks before Cancel throws changes away', async () => {
    const h = renderCards(boardMarkdown('* Long scene\n  ::collapse'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}!');
    await h.user.click(screen.getByRole('button', { name: 'Cancel' }));
    await h.user.click(screen.getByRole('button', { name: 'Discard Changes' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(h.texts()).toEqual(['Long scene']);
  });
});
