// The add-card editor at the top or bottom of a column: Enter adds the text as a card and keeps
// the editor open for the next one; leaving it adds what was typed.
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { announceDraftEditor, onOtherDraftEditor } from './draftSync';

export interface AddCardEditorProps {
  columnId: string;
  end: 'top' | 'bottom';
  onAdd: (text: string) => void;
  onClose: (restoreFocus: boolean) => void;
}

export function AddCardEditor({ columnId, end, onAdd, onClose }: AddCardEditorProps) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);
  const latest = useRef({ text, onAdd, onClose });
  latest.current = { text, onAdd, onClose };
  const owner = `add-card:${columnId}`;
  const closed = useRef(false);

  const finish = (restoreFocus: boolean) => {
    if (closed.current) return;
    closed.current = true;
    const typed = latest.current.text.trim();
    if (typed !== '') latest.current.onAdd(typed);
    latest.current.onClose(restoreFocus);
  };

  useLayoutEffect(() => {
    field.current?.focus();
  }, []);

  useEffect(() => {
    announceDraftEditor(owner);
    return onOtherDraftEditor(owner, () => finish(false));
    // The owner id is fixed for the editor's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      closed.current = true;
      onClose(true);
      return;
    }
    if (event.key === 'Enter' && !event.shiftKey && !event.altKey && !event.metaKey && !event.ctrlKey) {
      event.preventDefault();
      const typed = text.trim();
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
      />
    </div>
  );
}
