// An editor's text with its selection, as every editing operation takes and returns it.
export interface EditorState {
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

export interface LineBlock {
  /** Offset of the first touched line's start. */
  start: number;
  /** Offset of the last touched line's end (before its line break). */
  end: number;
  lines: string[];
}

/** The lines a selection touches; a selection ending at a line start leaves that line out. */
export function touchedLines(state: EditorState): LineBlock {
  const { text } = state;
  const from = Math.min(state.selectionStart, state.selectionEnd);
  let to = Math.max(state.selectionStart, state.selectionEnd);
  if (to > from && text[to - 1] === '\n') to--;
  const start = text.lastIndexOf('\n', from - 1) + 1;
  const next = text.indexOf('\n', to);
  const end = next === -1 ? text.length : next;
  return { start, end, lines: text.slice(start, end).split('\n') };
}

/** Replaces a line block and keeps the selection on the same characters where it can. */
export function replaceLines(
  state: EditorState,
  block: LineBlock,
  lines: string[],
  shiftOf: (lineIndex: number, column: number) => number,
): EditorState {
  const replacement = lines.join('\n');
  const text = state.text.slice(0, block.start) + replacement + state.text.slice(block.end);
  const map = (offset: number): number => {
    if (offset < block.start) return offset;
    if (offset > block.end) return offset + replacement.length - (block.end - block.start);
    let rest = offset - block.start;
    let shifted = block.start;
    for (let i = 0; i < block.lines.length; i++) {
      const oldLine = block.lines[i]!;
      if (rest <= oldLine.length) return shifted + Math.max(0, Math.min(lines[i]!.length, rest + shiftOf(i, rest)));
      rest -= oldLine.length + 1;
      shifted += lines[i]!.length + 1;
    }
    return shifted;
  };
  return { text, selectionStart: map(state.selectionStart), selectionEnd: map(state.selectionEnd) };
}
