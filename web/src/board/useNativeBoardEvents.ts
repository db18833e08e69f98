// The native menu's Undo, Redo and Paste for the board: into the field or editor that has focus,
// to the story map while it is open, or to the document.
import { useEffect, useRef } from 'react';
import { listen } from '../bridge';
import type { DocumentSession } from '../document-state';
import {
  clipboardHoldsImage,
  focusedCardEditor,
  historyInFocusedCardEditor,
  openCardEditors,
  pasteTextIntoFocusedField,
  requestColumnAddPaste,
  requestItemPaste,
  NATIVE_PASTE_EVENT,
  NATIVE_REDO_EVENT,
  NATIVE_UNDO_EVENT,
  type ClipboardImageAnswer,
} from '../workspace-commands';
import { dispatchBoard } from './boardDispatch';
import { activeElement, inDialogOrMenu, inTextEntry, inWorkspaceTool, modalOpen } from './boardContext';

export const STORY_MAP_UNDO_EVENT = 'story-map:undo';
export const STORY_MAP_REDO_EVENT = 'story-map:redo';

export interface NativeBoardEventsOptions {
  session: DocumentSession;
  storyMapOpen: boolean;
  readClipboardText: () => Promise<string | null>;
  readClipboardImage?: () => Promise<ClipboardImageAnswer | null>;
}

function focusedMainCardId(session: DocumentSession): string | null {
  const s = session.getState();
  if (s.activePanel !== 'main' || s.focusedItemIndex === null) return null;
  return s.boards[s.activeBoard]?.columns[s.focusedColumnIndex]?.items[s.focusedItemIndex]?.id ?? null;
}

/** The column whose add-card editor holds focus. */
function addEditorColumnId(focus: Element | null): string | null {
  const editor = focus?.closest?.('[data-add-card-editor]');
  return editor?.closest<HTMLElement>('[data-column-id]')?.dataset.columnId ?? null;
}

export function useNativeBoardEvents(options: NativeBoardEventsOptions): void {
  const latest = useRef(options);
  latest.current = options;

  useEffect(() => {
    const history = (kind: 'undo' | 'redo') => {
      const { session, storyMapOpen } = latest.current;
      if (historyInFocusedCardEditor(kind)) return;
      const focus = activeElement();
      if (inTextEntry(focus)) {
        document.execCommand(kind);
        return;
      }
      if (storyMapOpen) {
        window.dispatchEvent(new CustomEvent(kind === 'undo' ? STORY_MAP_UNDO_EVENT : STORY_MAP_REDO_EVENT));
        return;
      }
      if (modalOpen() || inDialogOrMenu(focus)) return;
      dispatchBoard(session, { type: kind === 'undo' ? 'UNDO' : 'REDO' });
    };

    const readText = () => latest.current.readClipboardText().catch(() => null);
    const hasImage = () => {
      const read = latest.current.readClipboardImage;
      return read ? clipboardHoldsImage(read) : Promise.resolve(false);
    };

    const paste = async () => {
      const { session, storyMapOpen } = latest.current;
      const focus = activeElement();
      if (inWorkspaceTool(focus)) {
        const text = await readText();
        if (text) pasteTextIntoFocusedField(text, focus);
        return;
      }
      const editor = focusedCardEditor(focus) ?? openCardEditors()[0];
      if (editor) {
        requestItemPaste({ itemId: editor.itemId });
        return;
      }
      if (storyMapOpen) return;
      const addColumn = addEditorColumnId(focus);
      if (addColumn !== null && (await hasImage())) {
        requestColumnAddPaste({ columnId: addColumn });
        return;
      }
      const card = focusedMainCardId(session);
      if (inTextEntry(focus)) {
        if (card && (await hasImage())) {
          requestItemPaste({ itemId: card });
          return;
        }
        const text = await readText();
        if (text) pasteTextIntoFocusedField(text, focus);
        return;
      }
      if (card) requestItemPaste({ itemId: card });
    };

    const onDomPaste = (event: ClipboardEvent) => {
      const focus = activeElement();
      if (event.defaultPrevented || inTextEntry(event.target as Element) || inTextEntry(focus) || inWorkspaceTool(focus)) return;
      const card = focusedMainCardId(latest.current.session);
      if (!card) return;
      event.preventDefault();
      const data = event.clipboardData;
      const image = data ? [...data.items].find((i) => i.kind === 'file' && i.type.startsWith('image/'))?.getAsFile() : null;
      requestItemPaste({ itemId: card, payload: { text: data?.getData('text/plain') ?? null, image: image ?? null } });
    };

    const stops: Array<() => void> = [];
    const subscribe = (event: string, handler: () => void, failure: string) => {
      try {
        stops.push(listen(event, handler));
      } catch (error) {
        console.error(failure, error);
      }
    };
    subscribe(NATIVE_UNDO_EVENT, () => history('undo'), 'Failed to subscribe to native undo event');
    subscribe(NATIVE_REDO_EVENT, () => history('redo'), 'Failed to subscribe to native redo event');
    subscribe(NATIVE_PASTE_EVENT, () => void paste(), 'Failed to subscribe to native paste event');
    document.addEventListener('paste', onDomPaste);
    return () => {
      for (const stop of stops) stop();
      document.removeEventListener('paste', onDomPaste);
    };
  }, []);
}
