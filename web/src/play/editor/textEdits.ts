// Line edits of the play editor: toggling line comments and moving or duplicating the selected
// lines. Each answers the whole new text and the new selection.

export interface TextEdit {
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

/** The start of the first and the end of the last line the selection touches. */
function lineSpan(text: string, start: number, end: number): [number, number] {
  const from = text.lastIndexOf('\n', start - 1) + 1;
  // A selection ending right at a line start does not take that line.
  const last = end > start && text[end - 1] === '\n' ? end - 1 : end;
  const next = text.indexOf('\n', last);
  return [from, next === -1 ? text.length : next];
}

export function toggleLineComments(text: string, start: number, end: number): TextEdit {
  const [from, to] = lineSpan(text, start, end);
  const lines = text.slice(from, to).split('\n');
  const filled = lines.filter((l) => l.trim() !== '');
  const commented = filled.length > 0 && filled.every((l) => /^\s*\/\//.test(l));
  const changed = lines.map((l) => {
    if (commented) return l.replace(/^(\s*)\/\/ ?/, '$1');
    return l.trim() === '' ? l : l.replace(/^(\s*)/, '$1// ');
  });
  const block = changed.join('\n');
  return { text: text.slice(0, from) + block + text.slice(to), selectionStart: from, selectionEnd: from + block.length };
}

export function moveLines(text: string, start: number, end: number, direction: -1 | 1, duplicate: boolean): TextEdit | null {
  const [from, to] = lineSpan(text, start, end);
  const block = text.slice(from, to);
  if (duplicate) {
    const inserted = direction === 1 ? `${text.slice(0, to)}\n${block}${text.slice(to)}` : `${text.slice(0, from)}${block}\n${text.slice(from)}`;
    const at = direction === 1 ? to + 1 : from;
    return { text: inserted, selectionStart: at + (start - from), selectionEnd: at + (end - from) };
  }
  if (direction === -1) {
    if (from === 0) return null;
    const prevStart = text.lastIndexOf('\n', from - 2) + 1;
    const prev = text.slice(prevStart, from - 1);
    const next = `${text.slice(0, prevStart)}${block}\n${prev}${text.slice(to)}`;
    return { text: next, selectionStart: prevStart + (start - from), selectionEnd: prevStart + (end - from) };
  }
  if (to === text.length) return null;
  const nextEnd = text.indexOf('\n', to + 1);
  const following = text.slice(to + 1, nextEnd === -1 ? text.length : nextEnd);
  const rest = nextEnd === -1 ? '' : text.slice(nextEnd);
  const moved = `${text.slice(0, from)}${following}\n${block}${rest}`;
  const at = from + following.length + 1;
  return { text: moved, selectionStart: at + (start - from), selectionEnd: at + (end - from) };
}
