// The card editor on the map: lifted above the canvas at the card's size of choice; Enter saves,
// Shift+Enter breaks the line, and a dragged corner resizes it and is remembered.
import { useRef, useState, type KeyboardEvent, type MouseEvent as ReactMouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { EditorSize } from '../model/types';
import { clampEditorSize } from './editorSize';

export interface CanvasEditorProps {
  text: string;
  size: EditorSize;
  title: string;
  onSave(text: string): void;
  onCancel(): void;
  onResize(size: EditorSize): void;
}

export function CanvasEditor(props: CanvasEditorProps) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState(props.text);
  const [size, setSize] = useState(props.size);
  const resizing = useRef<{ x: number; y: number; width: number; height: number } | null>(null);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      props.onSave(draft);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      props.onCancel();
    }
    event.stopPropagation();
  };

  const startResize = (event: ReactMouseEvent) => {
    event.preventDefault();
    resizing.current = { x: event.clientX, y: event.clientY, ...size };
    const move = (e: MouseEvent) => {
      const from = resizing.current;
      if (from) setSize({ width: from.width + e.clientX - from.x, height: from.height + e.clientY - from.y });
    };
    const up = (e: MouseEvent) => {
      const from = resizing.current;
      resizing.current = null;
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
      if (!from) return;
      const stored = clampEditorSize({ width: from.width + e.clientX - from.x, height: from.height + e.clientY - from.y });
      setSize(stored);
      props.onResize(stored);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
  };

  return (
    <div className="story-map-editor" role="dialog" aria-label={props.title} style={{ width: size.width, height: size.height }} data-story-map-editor="">
      <textarea
        className="story-map-editor-text"
        autoFocus
        aria-label={props.title}
        value={draft}
        onChange={(e) => setDraft(e.target.value)}
        onKeyDown={onKeyDown}
      />
      <footer className="story-map-editor-footer">
        <span>{t('storyMap.editor.keys')}</span>
        <span>{t('storyMap.editor.resizeHint')}</span>
        <button type="button" className="tm-button" onClick={() => props.onSave(draft)}>
          {t('storyMap.editor.save')}
        </button>
      </footer>
      <div className="story-map-editor-resize" aria-hidden="true" data-editor-resize="" onMouseDown={startResize} />
    </div>
  );
}
