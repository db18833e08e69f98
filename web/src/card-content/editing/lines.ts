// Edits of whole lines touched by the selection: prefixes, comments, headings, moves.
import { replaceLines, touchedLines, type EditorState } from './editorState';

export function toggleLinePrefix(state: EditorState, prefix: string): EditorState {
  const block = touchedLines(state);
  const filled = block.lines.filter((line) => line !== '');
  const remove = filled.length > 0 && filled.every((line) => line.startsWith(prefix));
  const lines = block.lines.map((line) => (line === '' ? line : remove ? line.slice(prefix.length) : prefix + line));
  return replaceLines(state, block, lines, (i, column) =>
    block.lines[i] === '' ? 0 : remove ? -Math.min(column, prefix.length) : prefix.length,
  );
}

export function toggleComment(state: EditorState): EditorState {
  const block = touchedLines(state);
  const filled = block.lines.filter((line) => line.trim() !== '');
  const remove = filled.length > 0 && filled.every((line) => /^[ \t]*\/\//.test(line));
  const edits = block.lines.map((line) => {
    const indent = /^[ \t]*/.exec(line)![0].length;
    if (line.trim() === '') return { line, at: indent, delta: 0 };
    if (remove) {
      const cut = line.slice(indent + 2).startsWith(' ') ? 3 : 2;
      return { line: line.slice(0, indent) + line.slice(indent + cut), at: indent, delta: -cut };
    }
    return { line: `${line.slice(0, indent)}// ${line.slice(indent)}`, at: indent, delta: 3 };
  });
  return replaceLines(state, block, edits.map((e) => e.line), (i, column) => {
    const e = edits[i]!;
    if (column < e.at) return 0;
    return e.delta < 0 ? Math.max(e.delta, e.at - column) : e.delta;
  });
}

export function toggleHeading(state: EditorState, level: number): EditorState {
  const block = touchedLines(state);
  const marks = block.lines.map((line) => /^(#+)[ \t]?/.exec(line));
  const filled = block.lines.map((line, i) => ({ line, mark: marks[i] })).filter((e) => e.line !== '');
  const allAtLevel = filled.length > 0 && filled.every((e) => e.mark && e.mark[1]!.length === level);
  const prefix = allAtLevel ? '' : `${'#'.repeat(level)} `;
  const lines = block.lines.map((line, i) => (line === '' ? line : prefix + line.slice(marks[i]?.[0].length ?? 0)));
  return replaceLines(state, block, lines, (i, column) => {
    if (block.lines[i] === '') return 0;
    const removed = marks[i]?.[0].length ?? 0;
    return prefix.length - Math.min(column, removed);
  });
}

export type LineDirection = 'up' | 'down';

/** Moves the touched lines past their neighbour, or duplicates them above or below. */
export function moveLines(state: EditorState, direction: LineDirection, duplicate = false): EditorState {
  const block = touchedLines(state);
  const { text } = state;
  const moved = block.lines.join('\n');
  const selStart = Math.min(state.selectionStart, state.selectionEnd) - block.start;
  const selEnd = Math.max(state.selectionStart, state.selectionEnd) - block.start;
  if (duplicate) {
    const inserted = `${text.slice(0, block.end)}\n${moved}${text.slice(block.end)}`;
    const base = direction === 'down' ? block.end + 1 : block.start;
    return { text: inserted, selectionStart: base + selStart, selectionEnd: base + selEnd };
  }
  if (direction === 'up') {
    if (block.start === 0) return state;
    const prevStart = text.lastIndexOf('\n', block.start - 2) + 1;
    const previous = text.slice(prevStart, block.start - 1);
    return {
      text: `${text.slice(0, prevStart)}${moved}\n${previous}${text.slice(block.end)}`,
      selectionStart: prevStart + selStart,
      selectionEnd: prevStart + selEnd,
    };
  }
  if (block.end === text.length) return state;
  const nextEnd = text.indexOf('\n', block.end + 1);
  const after = nextEnd === -1 ? text.length : nextEnd;
  const following = text.slice(block.end + 1, after);
  const base = block.start + following.length + 1;
  return {
    text: `${text.slice(0, block.start)}${following}\n${moved}${text.slice(after)}`,
    selectionStart: base + selStart,
    selectionEnd: base + selEnd,
  };
}

/** Alt with ArrowUp or ArrowDown (without Ctrl or Cmd) moves lines; with Shift it duplicates them. */
export function lineMoveForKey(event: Pick<KeyboardEvent, 'key' | 'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey'>):
  { direction: LineDirection; duplicate: boolean } | null {
  if (!event.altKey || event.ctrlKey || event.metaKey) return null;
  if (event.key === 'ArrowUp') return { direction: 'up', duplicate: event.shiftKey };
  if (event.key === 'ArrowDown') return { direction: 'down', duplicate: event.shiftKey };
  return null;
}
