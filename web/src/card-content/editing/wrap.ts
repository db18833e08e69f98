// Inline edits around the selection: delimiter pairs and links.
import type { EditorState } from './editorState';

export function toggleWrap(state: EditorState, open: string, close: string = open): EditorState {
  const { text } = state;
  const start = Math.min(state.selectionStart, state.selectionEnd);
  const end = Math.max(state.selectionStart, state.selectionEnd);
  const selected = text.slice(start, end);
  if (text.slice(start - open.length, start) === open && text.slice(end, end + close.length) === close && start >= open.length) {
    return {
      text: text.slice(0, start - open.length) + selected + text.slice(end + close.length),
      selectionStart: start - open.length,
      selectionEnd: end - open.length,
    };
  }
  if (selected.length >= open.length + close.length && selected.startsWith(open) && selected.endsWith(close)) {
    const inner = selected.slice(open.length, selected.length - close.length);
    return { text: text.slice(0, start) + inner + text.slice(end), selectionStart: start, selectionEnd: start + inner.length };
  }
  return {
    text: text.slice(0, start) + open + selected + close + text.slice(end),
    selectionStart: start + open.length,
    selectionEnd: end + open.length,
  };
}

export const toggleUnderline = (state: EditorState) => toggleWrap(state, '<u>', '</u>');

/** One backtick more than the longest run inside, so the code span holds the selection whole. */
export function toggleInlineCode(state: EditorState): EditorState {
  const selected = state.text.slice(Math.min(state.selectionStart, state.selectionEnd), Math.max(state.selectionStart, state.selectionEnd));
  const longest = Math.max(0, ...(selected.match(/`+/g) ?? []).map((run) => run.length));
  const wrapped = /^(`+)[^`]/.exec(selected);
  // A selection that already is a code span is unwrapped with its own fence.
  const fence = wrapped && selected.endsWith(wrapped[1]!) && selected.length > 2 * wrapped[1]!.length ? wrapped[1]! : '`'.repeat(longest + 1);
  return toggleWrap(state, fence);
}

export function insertLink(state: EditorState): EditorState {
  const start = Math.min(state.selectionStart, state.selectionEnd);
  const end = Math.max(state.selectionStart, state.selectionEnd);
  const { text } = state;
  if (start === end) {
    const label = 'link text';
    return { text: `${text.slice(0, start)}[${label}]()${text.slice(end)}`, selectionStart: start + 1, selectionEnd: start + 1 + label.length };
  }
  const selected = text.slice(start, end);
  const cursor = start + selected.length + 3;
  return { text: `${text.slice(0, start)}[${selected}]()${text.slice(end)}`, selectionStart: cursor, selectionEnd: cursor };
}
