// The text field of a card editor: its keys, its own undo history, tag completion, pastes,
// drops and the context menu, all reported to the card that owns it.
import type { QuoteStyle } from '../document/quoteStyles';
import { typeQuote } from '../theme/quotes';
import {
  forwardRef,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ClipboardEvent,
  type DragEvent,
  type KeyboardEvent,
} from 'react';
import { useTranslation } from 'react-i18next';
import { lineMoveForKey, moveLines, type EditorState } from '../card-content';
import { FILE_DRAFT_EDITOR_ATTRIBUTE, isPrimaryModifier, matchesShortcut } from '../shortcuts';
import { scrollForCaret } from './caretVisibility';
import { applyFormat, insertText, type FormatCommand } from './editorCommands';
import { EMPTY_HISTORY, recordChange, redoStep, undoStep } from './editorHistory';
import type { PastePayload } from './pasteIntoCard';
import { insertTag, suggestTags, tagQueryAt } from './tagCompletion';

export interface CardEditorApi {
  state: () => EditorState;
  /** Replaces text and selection as one undoable step. */
  apply: (state: EditorState) => void;
  insert: (text: string) => void;
  undo: () => boolean;
  redo: () => boolean;
  focus: () => void;
  element: () => HTMLTextAreaElement | null;
}

export interface CardEditorProps {
  text: string;
  selectionStart: number;
  selectionEnd: number;
  label: string;
  apple: boolean;
  /** Only Cmd or Ctrl with Enter commits (the touch dialog); else Enter alone does. */
  modEnterOnly?: boolean;
  /** Leaving the field commits (the inline editor). */
  commitOnBlur?: boolean;
  /** The tags to complete from, gathered when first asked for. */
  tags: () => readonly string[];
  /** The board's quote styles: a typed straight quote becomes that style's mark. */
  quoteStyles?: { double: QuoteStyle; single: QuoteStyle };
  onChange: (text: string, selectionStart: number, selectionEnd: number) => void;
  onCommit: () => void;
  onCancel: () => void;
  onSplit: (state: EditorState) => void;
  onInsertCopiedLink: () => string | null;
  onPaste: (payload: PastePayload) => void;
  onDropFiles: (files: File[]) => void;
  onContextMenu: (point: { x: number; y: number }, state: EditorState) => void;
}

const FORMAT_SHORTCUTS: Array<[string, FormatCommand]> = [
  ['formatBold', 'bold'],
  ['formatItalic', 'italic'],
  ['formatUnderline', 'underline'],
  ['formatStrikethrough', 'strikethrough'],
  ['formatInlineCode', 'inlineCode'],
  ['formatLink', 'link'],
];

/** Scrolls the column so the caret's line stays in view while the editor grows. */
function keepCaretVisible(el: HTMLTextAreaElement): void {
  const scroller = el.closest<HTMLElement>('[data-column-scroll]');
  if (!scroller || scroller.clientHeight === 0) return;
  const lines = el.value.split('\n');
  const caretLine = el.value.slice(0, el.selectionEnd).split('\n').length - 1;
  const lineHeight = el.scrollHeight / Math.max(1, lines.length);
  const offset = el.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
  const next = scrollForCaret({ scrollTop: scroller.scrollTop, height: scroller.clientHeight }, offset + caretLine * lineHeight, lineHeight);
  if (next !== scroller.scrollTop) scroller.scrollTop = next;
}

/**
 * Fits the field's height to its text. A longer text only needs the field's own scroll height;
 * emptying the height to measure it would make the page lay out and repaint the whole column
 * twice on every key, even when the height ends up the same.
 */
function fitHeight(el: HTMLTextAreaElement, mayShrink: boolean): void {
  if (mayShrink) el.style.height = 'auto';
  const height = `${el.scrollHeight}px`;
  if (el.style.height !== height) el.style.height = height;
}

/** Focus that moves here keeps an inline editor open. */
function keepsEditorOpen(target: EventTarget | null, own: HTMLElement | null): boolean {
  if (!(target instanceof Element)) return false;
  if (own?.closest('[data-card-root]')?.contains(target)) return true;
  return target.closest('[data-keeps-card-editor-open], [role="alertdialog"], [data-card-editor-part]') !== null;
}

export const CardEditor = forwardRef<CardEditorApi, CardEditorProps>(function CardEditor(props, ref) {
  const { t } = useTranslation();
  const field = useRef<HTMLTextAreaElement>(null);
  const history = useRef(EMPTY_HISTORY);
  const pendingSelection = useRef<[number, number] | null>([props.selectionStart, props.selectionEnd]);
  const [caret, setCaret] = useState(props.selectionEnd);
  const [dismissedAt, setDismissedAt] = useState<number | null>(null);
  const [highlight, setHighlight] = useState(0);
  const latest = useRef(props);
  latest.current = props;

  const current = (): EditorState => {
    const el = field.current;
    return el
      ? { text: el.value, selectionStart: el.selectionStart, selectionEnd: el.selectionEnd }
      : { text: latest.current.text, selectionStart: latest.current.selectionStart, selectionEnd: latest.current.selectionEnd };
  };

  const show = (next: EditorState) => {
    pendingSelection.current = [next.selectionStart, next.selectionEnd];
    setCaret(next.selectionEnd);
    latest.current.onChange(next.text, next.selectionStart, next.selectionEnd);
  };

  const apply = (next: EditorState) => {
    history.current = recordChange(history.current, current(), 'other', Date.now());
    show(next);
  };

  const stepHistory = (kind: 'undo' | 'redo'): boolean => {
    const step = (kind === 'undo' ? undoStep : redoStep)(history.current, current());
    if (!step) return false;
    history.current = step.history;
    show(step.state);
    return true;
  };

  useImperativeHandle(ref, () => ({
    state: current,
    apply,
    insert: (text: string) => apply(insertText(current(), text)),
    undo: () => stepHistory('undo'),
    redo: () => stepHistory('redo'),
    focus: () => field.current?.focus(),
    element: () => field.current,
  }));

  const fittedText = useRef<string | null>(null);
  useLayoutEffect(() => {
    const el = field.current;
    if (!el) return;
    fitHeight(el, fittedText.current === null || props.text.length < fittedText.current.length);
    fittedText.current = props.text;
    const selection = pendingSelection.current;
    if (selection) {
      pendingSelection.current = null;
      el.setSelectionRange(selection[0], selection[1]);
    }
    keepCaretVisible(el);
  }, [props.text]);

  useLayoutEffect(() => {
    field.current?.focus();
  }, []);

  const query = useMemo(() => tagQueryAt(props.text, caret), [props.text, caret]);
  const suggestions = useMemo(
    () => (query && query.start !== dismissedAt ? suggestTags(props.tags(), query.query).filter((s) => s !== query.query) : []),
    [query, props.tags, dismissedAt],
  );

  const chooseTag = (tag: string) => {
    if (!query) return;
    apply(insertTag(current(), query, tag));
    setHighlight(0);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    event.stopPropagation();
    const native = event.nativeEvent;
    if (native.isComposing) return;
    const options = { apple: props.apple };
    if (suggestions.length > 0) {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setHighlight((h) => (h + step + suggestions.length) % suggestions.length);
        return;
      }
      if (event.key === 'Enter' && !event.shiftKey) {
        event.preventDefault();
        chooseTag(suggestions[Math.min(highlight, suggestions.length - 1)]!);
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        setDismissedAt(query!.start);
        return;
      }
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      props.onCancel();
      return;
    }
    if ((event.key === '"' || event.key === "'") && !event.ctrlKey && !event.metaKey && !event.altKey && props.quoteStyles) {
      const kind = event.key === '"' ? 'double' : 'single';
      const typed = typeQuote(current(), kind, props.quoteStyles[kind]);
      if (typed) {
        event.preventDefault();
        apply(typed);
        return;
      }
    }
    if (event.key === 'Enter' && !event.shiftKey) {
      const primary = isPrimaryModifier(event, props.apple);
      const plain = !event.altKey && !event.ctrlKey && !event.metaKey;
      if (primary || (plain && !props.modEnterOnly)) {
        event.preventDefault();
        props.onCommit();
      }
      return;
    }
    if (isPrimaryModifier(event, props.apple) && !event.altKey && (event.key === '/' || event.code === 'Slash')) {
      event.preventDefault();
      apply(applyFormat(current(), 'comment'));
      return;
    }
    if (matchesShortcut(event, 'redo', options)) {
      event.preventDefault();
      stepHistory('redo');
      return;
    }
    if (matchesShortcut(event, 'undo', options)) {
      event.preventDefault();
      stepHistory('undo');
      return;
    }
    for (const [id, command] of FORMAT_SHORTCUTS) {
      if (matchesShortcut(event, id, options)) {
        event.preventDefault();
        apply(applyFormat(current(), command));
        return;
      }
    }
    if (matchesShortcut(event, 'splitCard', options)) {
      event.preventDefault();
      props.onSplit(current());
      return;
    }
    if (matchesShortcut(event, 'pasteCardLink', options)) {
      event.preventDefault();
      const link = props.onInsertCopiedLink();
      if (link) apply(insertText(current(), link));
      return;
    }
    const lineMove = lineMoveForKey(event);
    if (lineMove) {
      event.preventDefault();
      apply(moveLines(current(), lineMove.direction, lineMove.duplicate));
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    event.preventDefault();
    const data = event.clipboardData;
    const image = [...(data?.files ?? [])].find((f) => f.type.startsWith('image/')) ?? null;
    props.onPaste({ text: data?.getData('text/plain') ?? null, image });
  };

  const onDrop = (event: DragEvent<HTMLTextAreaElement>) => {
    const files = [...(event.dataTransfer?.files ?? [])];
    if (files.length === 0) return;
    event.preventDefault();
    event.stopPropagation();
    props.onDropFiles(files);
  };

  return (
    <div className="item-card-editor">
      <textarea
        ref={field}
        className="item-card-editor-field"
        aria-label={props.label}
        value={props.text}
        rows={1}
        data-card-editor=""
        {...{ [FILE_DRAFT_EDITOR_ATTRIBUTE]: '' }}
        onChange={(e) => {
          history.current = recordChange(history.current, { text: props.text, selectionStart: caret, selectionEnd: caret }, 'typing', Date.now());
          setCaret(e.target.selectionEnd);
          props.onChange(e.target.value, e.target.selectionStart, e.target.selectionEnd);
        }}
        onSelect={(e) => setCaret(e.currentTarget.selectionEnd)}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onDrop={onDrop}
        onDragOver={(e) => {
          if (e.dataTransfer?.types?.includes('Files')) e.preventDefault();
        }}
        onBlur={(e) => {
          if (props.commitOnBlur && !keepsEditorOpen(e.relatedTarget, field.current)) props.onCommit();
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          props.onContextMenu({ x: e.clientX, y: e.clientY }, current());
        }}
      />
      {suggestions.length > 0 ? (
        <ul role="listbox" aria-label={t('itemCard.tagSuggestions')} className="item-card-tag-suggestions" data-card-editor-part="">
          {suggestions.map((tag, i) => (
            <li
              key={tag}
              role="option"
              aria-selected={i === highlight}
              onMouseDown={(e) => {
                e.preventDefault();
                chooseTag(tag);
              }}
            >
              #{tag}
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
});
