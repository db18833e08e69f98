import { afterEach, describe, expect, it, vi } from 'vitest';
import { registerCardEditor } from './cardEditors';
import {
  clipboardHoldsImage,
  COLUMN_ADD_PASTE_REQUEST,
  ITEM_PASTE_REQUEST,
  routeNativeHistory,
  routeNativePaste,
  type NativeRoutingContext,
} from './nativeRouting';

const cleanups: Array<() => void> = [];
afterEach(() => {
  cleanups.splice(0).forEach((c) => c());
  document.body.innerHTML = '';
});

function context(overrides: Partial<NativeRoutingContext> = {}): NativeRoutingContext & { dispatch: ReturnType<typeof vi.fn> } {
  return { dispatch: vi.fn(), readClipboardText: async () => 'pasted', ...overrides } as never;
}

function editor(itemId: string) {
  const field = document.createElement('textarea');
  document.body.append(field);
  const handle = { itemId, element: () => field, undo: vi.fn(() => true), redo: vi.fn(() => true) };
  cleanups.push(registerCardEditor(handle));
  return { field, handle };
}

function listen(name: string) {
  const seen: unknown[] = [];
  const listener = (e: Event) => {
    seen.push((e as CustomEvent).detail);
    e.preventDefault();
  };
  window.addEventListener(name, listener);
  cleanups.push(() => window.removeEventListener(name, listener));
  return seen;
}

describe('native undo and redo', () => {
  it('undo in a focused card editor stays in the editor', () => {
    const { field, handle } = editor('card-1');
    field.focus();
    const ctx = context();
    expect(routeNativeHistory('undo', ctx)).toBe('card-editor');
    expect(handle.undo).toHaveBeenCalled();
    expect(ctx.dispatch).not.toHaveBeenCalled();
  });

  it('goes to the document when no field has focus', () => {
    editor('card-1');
    const ctx = context();
    expect(routeNativeHistory('redo', ctx)).toBe('document');
    expect(ctx.dispatch).toHaveBeenCalledWith({ type: 'REDO' });
  });

  it('leaves other text fields their own history', () => {
    const input = document.createElement('input');
    document.body.append(input);
    input.focus();
    document.execCommand = vi.fn(() => true);
    const ctx = context();
    expect(routeNativeHistory('undo', ctx)).toBe('field');
    expect(ctx.dispatch).not.toHaveBeenCalled();
  });
});

describe('native paste', () => {
  it('types clipboard text into the focused field', async () => {
    const input = document.createElement('input');
    input.value = 'ab';
    document.body.append(input);
    input.focus();
    input.setSelectionRange(1, 1);
    expect(await routeNativePaste(context())).toBe('field');
    expect(input.value).toBe('apastedb');
  });

  it('asks the card being edited to paste, focused or not', async () => {
    const requests = listen(ITEM_PASTE_REQUEST);
    editor('card-7');
    expect(await routeNativePaste(context())).toBe('card-editor');
    expect(requests).toEqual([{ itemId: 'card-7' }]);
  });

  it('asks the open add-card editor next', async () => {
    const requests = listen(COLUMN_ADD_PASTE_REQUEST);
    expect(await routeNativePaste(context({ openAddEditorColumnId: () => 'col-2' }))).toBe('add-editor');
    expect(requests).toEqual([{ columnId: 'col-2' }]);
  });

  it.each([
    { name: 'an answer with data', answer: async () => ({ extension: 'jpg', data: [1, 2] }), holds: true },
    { name: 'no answer', answer: async () => null, holds: false },
    { name: 'empty data', answer: async () => ({ extension: 'jpg', data: [] }), holds: false },
    { name: 'a failed call', answer: async () => Promise.reject(new Error('no pasteboard')), holds: false },
  ])('sees an image on the clipboard for $name: $holds', async ({ answer, holds }) => {
    expect(await clipboardHoldsImage(answer)).toBe(holds);
  });
});
