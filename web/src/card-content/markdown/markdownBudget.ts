// What of a card's Markdown goes through the parser. The parser's cost grows faster than the text
// with nesting depth (lists, quotes, emphasis, brackets) and with the length of one line, and a
// deep enough nesting overflows the stack; a stranger's file must not freeze the window. Blocks
// past these limits, which no writer reaches, are shown as plain text instead. The scan is one
// pass over the text.

/** Deepest nesting of lists and quotes, or of emphasis and brackets, rendered as Markdown. */
export const MAX_MARKDOWN_NESTING = 32;
/** Longest line, in characters, rendered as Markdown. */
export const MAX_MARKDOWN_LINE = 10_000;

export interface TextPiece {
  kind: 'markdown' | 'plain';
  /** Offsets into the text, end exclusive; pieces cover the text in order. */
  start: number;
  end: number;
}

interface Line {
  start: number;
  /** End of the line's content, before its line end. */
  end: number;
}

function linesOf(text: string): Line[] {
  const lines: Line[] = [];
  let start = 0;
  for (;;) {
    const lf = text.indexOf('\n', start);
    if (lf === -1) {
      lines.push({ start, end: text.length });
      return lines;
    }
    lines.push({ start, end: lf });
    start = lf + 1;
  }
}

function isBlank(text: string, line: Line): boolean {
  for (let i = line.start; i < line.end; i++) {
    const c = text.charCodeAt(i);
    if (c !== 32 && c !== 9 && c !== 13) return false;
  }
  return true;
}

const FENCE = /^ {0,3}(`{3,}|~{3,})/y;

function fenceAt(text: string, line: Line): string | null {
  FENCE.lastIndex = line.start;
  const found = FENCE.exec(text);
  return found && found.index + found[0].length <= line.end ? found[1]! : null;
}

function isSpace(c: number): boolean {
  return c === 32 || c === 9;
}

function isDigit(c: number): boolean {
  return c >= 48 && c <= 57;
}

/** Container depth of a line: its quote and list markers, and its indentation in pairs of columns. */
function containerDepth(text: string, line: Line): number {
  let i = line.start;
  let indent = 0;
  while (i < line.end && isSpace(text.charCodeAt(i))) indent += text.charCodeAt(i++) === 9 ? 4 : 1;
  let depth = Math.floor(indent / 2);
  while (i < line.end && depth <= MAX_MARKDOWN_NESTING) {
    const c = text.charCodeAt(i);
    if (c === 62 /* > */) {
      depth++;
      i++;
    } else if ((c === 45 || c === 42 || c === 43) /* - * + */ && (i + 1 === line.end || isSpace(text.charCodeAt(i + 1)))) {
      depth++;
      i++;
    } else if (isDigit(c)) {
      let j = i;
      while (j < line.end && j - i < 9 && isDigit(text.charCodeAt(j))) j++;
      const mark = text.charCodeAt(j);
      if ((mark !== 46 && mark !== 41) /* . ) */ || !(j + 1 === line.end || isSpace(text.charCodeAt(j + 1)))) break;
      depth++;
      i = j + 1;
    } else {
      break;
    }
    while (i < line.end && isSpace(text.charCodeAt(i))) i++;
  }
  return depth;
}

const EMPHASIS = new Set(['*', '_', '~', '=', '^']);

/**
 * How deep emphasis and brackets of a block may nest: brackets counted open minus closed, and
 * emphasis runs that can only open adding their length, runs that can only close taking theirs.
 */
class InlineDepth {
  private brackets = 0;
  private emphasis = 0;
  deepest = 0;

  scan(text: string, start: number, end: number): void {
    for (let i = start; i < end && this.deepest <= MAX_MARKDOWN_NESTING; i++) {
      const ch = text[i]!;
      if (ch === '\\') {
        i++;
      } else if (ch === '[') {
        this.brackets++;
      } else if (ch === ']') {
        this.brackets = Math.max(0, this.brackets - 1);
      } else if (EMPHASIS.has(ch)) {
        let j = i;
        while (j < end && text[j] === ch) j++;
        const before = i > start ? text.charCodeAt(i - 1) : 32;
        const after = j < end ? text.charCodeAt(j) : 32;
        const opens = !isSpace(after) && after !== 13;
        const closes = !isSpace(before) && before !== 13;
        if (opens && !closes) this.emphasis += j - i;
        else if (closes && !opens) this.emphasis = Math.max(0, this.emphasis - (j - i));
        i = j - 1;
      }
      this.deepest = Math.max(this.deepest, this.brackets, this.emphasis);
    }
  }
}

/**
 * The text as pieces to render as Markdown or as plain text. A text within the limits is one
 * Markdown piece. Otherwise each block (lines up to a blank line, or a fenced block) past a limit
 * becomes plain text; the blocks between stay Markdown.
 */
export function markdownPieces(text: string): TextPiece[] {
  const lines = linesOf(text);
  const heavyBlocks: Array<{ start: number; end: number }> = [];
  let i = 0;
  while (i < lines.length) {
    if (isBlank(text, lines[i]!)) {
      i++;
      continue;
    }
    const first = i;
    const fence = fenceAt(text, lines[i]!);
    let heavy = false;
    const inline = new InlineDepth();
    if (fence !== null) {
      // A fenced block is code: only its line lengths matter.
      for (i++; i < lines.length; i++) {
        const line = lines[i]!;
        if (line.end - line.start > MAX_MARKDOWN_LINE) heavy = true;
        if (fenceAt(text, line)?.startsWith(fence)) {
          i++;
          break;
        }
      }
      if (lines[first]!.end - lines[first]!.start > MAX_MARKDOWN_LINE) heavy = true;
    } else {
      for (; i < lines.length && !isBlank(text, lines[i]!) && (i === first || fenceAt(text, lines[i]!) === null); i++) {
        const line = lines[i]!;
        if (heavy) continue;
        if (line.end - line.start > MAX_MARKDOWN_LINE || containerDepth(text, line) > MAX_MARKDOWN_NESTING) {
          heavy = true;
          continue;
        }
        inline.scan(text, line.start, line.end);
        if (inline.deepest > MAX_MARKDOWN_NESTING) heavy = true;
      }
    }
    if (heavy) heavyBlocks.push({ start: lines[first]!.start, end: lines[i - 1]!.end });
  }
  if (heavyBlocks.length === 0) return [{ kind: 'markdown', start: 0, end: text.length }];

  const pieces: TextPiece[] = [];
  let at = 0;
  for (const block of heavyBlocks) {
    const last = pieces[pieces.length - 1];
    if (last?.kind === 'plain' && text.slice(last.end, block.start).trim() === '') {
      // Two plain blocks with only blank lines between are one plain piece.
      last.end = block.end;
    } else {
      if (block.start > at) pieces.push({ kind: 'markdown', start: at, end: block.start });
      pieces.push({ kind: 'plain', start: block.start, end: block.end });
    }
    at = block.end;
  }
  if (at < text.length) pieces.push({ kind: 'markdown', start: at, end: text.length });
  return pieces;
}

/** Whether the whole text renders as Markdown. */
export function withinMarkdownBudget(text: string): boolean {
  const pieces = markdownPieces(text);
  return pieces.length === 1 && pieces[0]!.kind === 'markdown';
}
