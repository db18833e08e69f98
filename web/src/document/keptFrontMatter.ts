// A front-matter block the reader could not take as settings is kept as the file holds it: the
// writer writes it back in place of the block it would make, so nothing it did not understand
// is rewritten. Settings meanwhile take their defaults in memory only.
import type { FrontMatterBlock, FrontMatterProblem } from './frontMatter';

export interface KeptFrontMatter {
  /** The block exactly as the file holds it, its fences and line ends included. */
  text: string;
  /** How many lines of the file it covers, from the first. */
  lines: number;
  problem: FrontMatterProblem;
}

/** The first `lines` lines of `text`, each with its own line end (as the reader counts them). */
function leadingLines(text: string, lines: number): string {
  if (lines <= 0) return '';
  const lineEnd = text.includes('\n') ? /\r?\n/g : /\r/g;
  let end = 0;
  for (let n = 0; n < lines; n++) {
    const found = lineEnd.exec(text);
    if (!found) return text;
    end = found.index + found[0].length;
  }
  return text.slice(0, end);
}

function isBoardLine(line: string): boolean {
  return line.startsWith('# ') && line.length > 2;
}

/**
 * The kept block of a file, or null when its front matter was read. `raw` is the file text
 * (without a byte-order mark) and `normalized` the same text with LF line ends.
 */
export function keptFrontMatterOf(raw: string, normalized: string, block: FrontMatterBlock): KeptFrontMatter | null {
  if (block.problem === null) return null;
  if (block.problem !== 'unterminated') {
    // A closing fence on the very last line, without a line end, ends the file.
    const lines = block.body === '' ? normalized.split('\n').length : block.bodyLineOffset;
    return { text: block.body === '' ? raw : leadingLines(raw, lines), lines, problem: block.problem };
  }
  // Never closed: the block runs up to the first board, without the blank lines before it (the
  // writer puts its own blank line there, so a save and a read give the same block again).
  const all = normalized.split('\n');
  let end = all.findIndex(isBoardLine);
  if (end === -1) end = all.length;
  while (end > 1 && all[end - 1]!.trim() === '') end--;
  return { text: leadingLines(raw, end), lines: end, problem: 'unterminated' };
}

/** The kept block with a line end after its last line, ready for the body to follow. */
export function keptBlockText(kept: string): string {
  return /[\r\n]$/.test(kept) ? kept : `${kept}\n`;
}
