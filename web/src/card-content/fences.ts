// Fenced code blocks of card text: their content is code, never references or markup of ours.

export interface FencedBlock {
  start: number;
  /** Exclusive; covers the closing line (without its line end) or runs to the text end. */
  end: number;
  /** The info string, trimmed. */
  info: string;
  /** The text between the opening and the closing line. */
  code: string;
}

const OPEN = /^[ \t]*(`{3,}|~{3,})(.*)$/;

export function fencedBlocks(text: string): FencedBlock[] {
  const blocks: FencedBlock[] = [];
  let pos = 0;
  while (pos <= text.length) {
    const lineEnd = text.indexOf('\n', pos);
    const end = lineEnd === -1 ? text.length : lineEnd;
    const open = OPEN.exec(text.slice(pos, end));
    // A backtick fence's info string may not contain backticks.
    if (open && !(open[1]![0] === '`' && open[2]!.includes('`'))) {
      const fence = open[1]!;
      const close = new RegExp(`^[ \\t]*${fence[0] === '`' ? '`' : '~'}{${fence.length},}[ \\t]*$`);
      const codeStart = lineEnd === -1 ? text.length : lineEnd + 1;
      let scan = codeStart;
      let blockEnd = text.length;
      let codeEnd = text.length;
      while (scan < text.length) {
        const e = text.indexOf('\n', scan);
        const lineStop = e === -1 ? text.length : e;
        if (close.test(text.slice(scan, lineStop))) {
          codeEnd = scan;
          blockEnd = lineStop;
          break;
        }
        scan = lineStop + 1;
      }
      const code = text.slice(codeStart, codeEnd).replace(/\n$/, '');
      blocks.push({ start: pos, end: blockEnd, info: open[2]!.trim(), code });
      pos = blockEnd + 1;
      continue;
    }
    if (lineEnd === -1) break;
    pos = lineEnd + 1;
  }
  return blocks;
}

export type Ranges = ReadonlyArray<{ start: number; end: number }>;

export function fencedRanges(text: string): Ranges {
  return fencedBlocks(text);
}

export function isInRanges(ranges: Ranges, offset: number): boolean {
  return ranges.some((r) => offset >= r.start && offset < r.end);
}
