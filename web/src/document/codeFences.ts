// Fenced code blocks in card text: their lines are text and are never scanned for tokens.

const fenceOpen = /^[ \t]*(`{3,}|~{3,})/;

/** For each line, whether it belongs to a fenced block (opening and closing lines included). */
export function fencedLines(lines: readonly string[]): boolean[] {
  const flags = new Array<boolean>(lines.length).fill(false);
  for (let i = 0; i < lines.length; i++) {
    const open = fenceOpen.exec(lines[i]!);
    if (!open) continue;
    const fence = open[1]!;
    const close = new RegExp(`^[ \\t]*${fence[0] === '`' ? '`' : '~'}{${fence.length},}\\s*$`);
    flags[i] = true;
    let j = i + 1;
    while (j < lines.length && !close.test(lines[j]!)) flags[j++] = true;
    if (j < lines.length) flags[j] = true;
    i = j;
  }
  return flags;
}

/** The end offset (exclusive) of the fenced block whose opening line starts at `start`, or -1. */
export function fencedBlockEnd(text: string, start: number): number {
  const lineEnd = text.indexOf('\n', start);
  const first = text.slice(start, lineEnd === -1 ? text.length : lineEnd);
  const open = fenceOpen.exec(first);
  if (!open) return -1;
  if (lineEnd === -1) return text.length;
  const fence = open[1]!;
  const close = new RegExp(`^[ \\t]*${fence[0] === '`' ? '`' : '~'}{${fence.length},}\\s*$`);
  let pos = lineEnd + 1;
  while (pos <= text.length) {
    const end = text.indexOf('\n', pos);
    const line = text.slice(pos, end === -1 ? text.length : end);
    if (close.test(line)) return end === -1 ? text.length : end;
    if (end === -1) return text.length;
    pos = end + 1;
  }
  return text.length;
}
