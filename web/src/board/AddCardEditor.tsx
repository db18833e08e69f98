// The add-card editor at the top or bottom of a column: Enter adds the text as a card and keeps
// the editor open for the next one; leaving it adds what was typed.
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { PastePayload } from '../cards/pasteIntoCard';
import { FILE_DRAFT_EDITOR_ATTRIBUTE, isPrimaryModifier } from '../shortcuts';
import { COLUMN_ADD_PASTE_REQUEST } from '../workspace-commands';
import { announceDraftEditor, onOtherDraftEditor } from './draftSync';

export interface AddCardEditorProps {
  columnId: string;
  end: 'top' | 'bottom';
  onAdd: (text: string) => void;
  onClose: (restoreFocus: boolean) => void;
  /** Pastes what the clipboard holds (an image is stored as a media file); answers the text to insert. */
  paste: (payload: PastePayload) => Promise<string | null>;
  /** Text inserted from outside, such as references of dropped files. */
  insertRequest?: { text: string; serial: number } | null;
}

export function AddCardEditor({ columnId, end, onAdd, onClose, paste, insertRequest }: AddCardEditorProps) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);
  const latest = useRef({ text, onAdd, onClose, paste });
  latest.current = { text, onAdd, onClose, paste };
  const owner = `add-card:${columnId}`;
  const closed = useRef(false);

  // What the field shows is what the writer typed, even before the last keys have been rendered.
  const typedText = () => field.current?.value ?? latest.current.text;

  const finish = (restoreFocus: boolean) => {
    if (closed.current) return;
    closed.current = true;
    const typed = typedText().trim();
    if (typed !== '') latest.current.onAdd(typed);
    latest.current.onClose(restoreFocus);
  };

  useLayoutEffect(() => {
    field.current?.focus();
  }, []);

  const insert = (value: string) => {
    const el = field.current;
    if (!el) return;
    const start = el.selectionStart ?? el.value.length;
    const end = el.selectionEnd ?? start;
    const next = el.value.slice(0, start) + value + el.value.slice(end);
    setText(next);
    requestAnimationFrame(() => el.setSelectionRange?.(start + value.length, start + value.length));
  };
  const runPaste = async (payload: PastePayload) => {
    const value = await latest.current.paste(payload);
    if (value) insert(value);
  };
  const pasteRef = useRef(runPaste);
  pasteRef.current = runPaste;

  useEffect(() => {
    const onRequest = (event: Event) => {
      const detail = (event as CustomEvent<{ columnId?: string; payload?: PastePayload }>).detail;
      if (!detail || detail.columnId !== columnId) return;
      event.preventDefault();
      void pasteRef.current(detail.payload ?? {});
    };
    window.addEventListener(COLUMN_ADD_PASTE_REQUEST, onRequest);
    return () => window.removeEventListener(COLUMN_ADD_PASTE_REQUEST, onRequest);
  }, [columnId]);

  const lastInsert = useRef<number | null>(null);
  useEffect(() => {
    if (!insertRequest || insertRequest.serial === lastInsert.current) return;
    lastInsert.current = insertRequest.serial;
    insert(insertRequest.text);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [insertRequest]);

  useEffect(() => {
    announceDraftEditor(owner);
    return onOtherDraftEditor(owner, () => finish(false));
    // The owner id is fixed for the editor's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    // The backend's clipboard image comes first, so the paste is ours rather than the field's.
    if (isPrimaryModifier(event) && !event.shiftKey && !event.altKey && event.key.toLowerCase() === 'v') {
      event.preventDefault();
      void runPaste({});
      return;
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      closed.current = true;
      onClose(true);
      return;
    }
    if (event.key === 'Enter' && !event.shiftKey && !event.altKey && !event.metaKey && !event.ctrlKey) {
      event.preventDefault();
      const typed = typedText().trim();
      if (typed !== '') onAdd(typed);
      setText('');
    }
  };

  return (
    <div className="board-add-card-editor" data-add-card-editor={end}>
      <textarea
        ref={field}
        value={text}
        rows={2}
        aria-label={t(end === 'top' ? 'column.addCardTop' : 'column.addCardBottom')}
        placeholder={t('column.addCardPlaceholder')}
        // Typed text is a draft that closing the window must not drop unasked.
        {...(text.trim() !== '' ? { [FILE_DRAFT_EDITOR_ATTRIBUTE]: '' } : {})}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        onBlur={() => finish(false)}
        onPaste={(event) => {
          const image = [...event.clipboardData.items].find((i) => i.kind === 'file' && i.type.startsWith('image/'))?.getAsFile();
          if (!image) return;
          event.preventDefault();
          void runPaste({ image, text: event.clipboardData.getData('text/plain') });
        }}
      />
    </div>
  );
}
