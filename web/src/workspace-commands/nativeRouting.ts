// Where the native Paste, Undo and Redo menu items go: into the focused text field or card
// editor, to the card or add-card editor that is open, or else to the document.
import { listen } from '../bridge';
import { isTextField } from '../ui/textFields';
import { focusedCardEditor, openCardEditors } from './cardEditors';

export const NATIVE_PASTE_EVENT = 'native-paste';
export const NATIVE_UNDO_EVENT = 'native-undo';
export const NATIVE_REDO_EVENT = 'native-redo';
export const ITEM_PASTE_REQUEST = 'kanban-item-paste-request';
export const COLUMN_ADD_PASTE_REQUEST = 'kanban-column-add-paste-request';

export interface ClipboardImageAnswer {
  extension?: string;
  data?: ArrayLike<number> | null;
}

export interface ItemPasteRequest {
  itemId: string;
  payload?: unknown;
}

export interface ColumnAddPasteRequest {
  columnId: string;
  payload?: unknown;
}

function send(name: string, detail: unknown): boolean {
  return !window.dispatchEvent(new CustomEvent(name, { detail, cancelable: true }));
}

/** Asks the card with the id to start editing (if it is not already) and paste. */
export const requestItemPaste = (detail: ItemPasteRequest) => send(ITEM_PASTE_REQUEST, detail);

/** Asks the column's open add-card editor to paste. */
export const requestColumnAddPaste = (detail: ColumnAddPasteRequest) => send(COLUMN_ADD_PASTE_REQUEST, detail);

/** Inserts text at the caret of the focused field, as typing would; false when no field has focus. */
export function pasteTextIntoFocusedField(text: string, active: Element | null = document.activeElement): boolean {
  if (active instanceof HTMLTextAreaElement || (active instanceof HTMLInputElement && isTextField(active))) {
    if (active.readOnly || active.disabled) return false;
    const start = active.selectionStart ?? active.value.length;
    const end = active.selectionEnd ?? start;
    active.setRangeText(text, start, end, 'end');
    active.dispatchEvent(new Event('input', { bubbles: true }));
    return true;
  }
  if (active instanceof HTMLElement && active.isContentEditable) {
    return document.execCommand('insertText', false, text);
  }
  return false;
}

/** Whether the clipboard holds an image; a failed check counts as none. */
export async function clipboardHoldsImage(read: () => Promise<ClipboardImageAnswer | null>): Promise<boolean> {
  try {
    const answer = await read();
    return !!answer && !!answer.data && answer.data.length > 0;
  } catch {
    return false;
  }
}

/** Undo or redo inside the focused card editor; false when no card editor has focus. */
export function historyInFocusedCardEditor(kind: 'undo' | 'redo'): boolean {
  const editor = focusedCardEditor();
  if (!editor) return false;
  return kind === 'undo' ? editor.undo() : editor.redo();
}

export interface NativeRoutingContext {
  /** The document's undo and redo. */
  dispatch: (action: { type: 'UNDO' } | { type: 'REDO' }) => void;
  readClipboardText: () => Promise<string | null>;
  /** The column whose add-card editor is open, if any. */
  openAddEditorColumnId?: () => string | null;
  /** A paste that no editor takes (the board pastes copied cards). */
  onUnclaimedPaste?: () => void;
}

export type PasteRoute = 'card-editor' | 'field' | 'add-editor' | 'board' | 'none';
export type HistoryRoute = 'card-editor' | 'field' | 'document';

export async function routeNativePaste(ctx: NativeRoutingContext): Promise<PasteRoute> {
  const focused = focusedCardEditor();
  if (focused) {
    requestItemPaste({ itemId: focused.itemId });
    return 'card-editor';
  }
  const active = document.activeElement;
  if (isTextField(active)) {
    const text = await ctx.readClipboardText().catch(() => null);
    if (text) pasteTextIntoFocusedField(text, active);
    return 'field';
  }
  const open = openCardEditors()[0];
  if (open) {
    requestItemPaste({ itemId: open.itemId });
    return 'card-editor';
  }
  const column = ctx.openAddEditorColumnId?.() ?? null;
  if (column !== null && requestColumnAddPaste({ columnId: column })) return 'add-editor';
  if (ctx.onUnclaimedPaste) {
    ctx.onUnclaimedPaste();
    return 'board';
  }
  return 'none';
}

export function routeNativeHistory(kind: 'undo' | 'redo', ctx: NativeRoutingContext): HistoryRoute {
  if (historyInFocusedCardEditor(kind)) return 'card-editor';
  // Other fields keep their own history; the document must not change under them.
  if (isTextField(document.activeElement)) {
    document.execCommand(kind);
    return 'field';
  }
  ctx.dispatch({ type: kind === 'undo' ? 'UNDO' : 'REDO' });
  return 'document';
}

let installed = 0;

/**
 * Listens for the native menu's Paste, Undo and Redo. Only the first caller in a window
 * installs the routing; later callers get a no-op, so the events are never handled twice.
 */
export function installNativeEditRouting(ctx: NativeRoutingContext): () => void {
  if (installed > 0) return () => {};
  installed++;
  const stops = [
    listen(NATIVE_PASTE_EVENT, () => void routeNativePaste(ctx)),
    listen(NATIVE_UNDO_EVENT, () => routeNativeHistory('undo', ctx)),
    listen(NATIVE_REDO_EVENT, () => routeNativeHistory('redo', ctx)),
  ];
  return () => {
    installed--;
    for (const stop of stops) stop();
  };
}
