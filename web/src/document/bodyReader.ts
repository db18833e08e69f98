// The body of a document, line by line: `# ` boards, `## ` columns and `* ` cards with their
// continuation lines. Lines the reader cannot place are reported, not kept.
import { findCardComments, maskComments } from './cardComments';
import { isBlankLine, isIndentedBy, startsCardAt, stripIndent } from './indentation';
import { scanTokenWords } from './metadataTokens';

export interface RawCard {
  source: string;
  /** The card's `* ` line carried `::group`. */
  group: boolean;
  members: string[];
}

export interface RawColumn {
  heading: string;
  cards: RawCard[];
}

export interface RawBoard {
  name: string;
  columns: RawColumn[];
}

/** A non-blank body line that no board, column or card took (zero-based body line index). */
export interface UnplacedLine {
  index: number;
  text: string;
}

export interface RawBody {
  boards: RawBoard[];
  unplaced: UnplacedLine[];
}

/** Whether the first line of a card carries the group token outside any comment. */
export function firstLineHasGroupToken(line: string): boolean {
  // A line that opens a code fence is code, so a token on it is not read.
  if (!line.includes('::group') || /^[ \t]*(?:`{3,}|~{3,})/.test(line)) return false;
  const visible = line.includes('//') || line.includes('/*') ? maskComments(line, findCardComments(line)) : line;
  return scanTokenWords(visible, 0, visible.length).some(
    (word) => word.valid && visible.slice(word.start, word.end) === '::group',
  );
}

/**
 * Collects continuation lines indented by `indent` from `from`. A blank line belongs only when
 * the line after it is indented too. `stop` ends the run before a line (group members).
 */
function collectContinuation(
  lines: readonly string[],
  from: number,
  indent: number,
  out: string[],
  stop?: (line: string) => boolean,
): number {
  let i = from;
  while (i < lines.length) {
    const line = lines[i]!;
    if (stop?.(line)) break;
    if (isBlankLine(line)) {
      const next = lines[i + 1];
      if (next === undefined || !isIndentedBy(next, indent)) break;
      // A blank line directly before the first member is tolerated and skipped.
      if (stop?.(next)) return i + 1;
      out.push(stripIndent(line, indent));
      i++;
      continue;
    }
    if (!isIndentedBy(line, indent)) break;
    out.push(stripIndent(line, indent));
    i++;
  }
  return i;
}

const isMemberLine = (line: string) => startsCardAt(line, 4);

function readCard(lines: readonly string[], at: number): { card: RawCard; next: number } {
  const first = lines[at]!.slice(2);
  const group = firstLineHasGroupToken(first);
  const sourceLines = [first];
  let i = collectContinuation(lines, at + 1, 2, sourceLines, group ? isMemberLine : undefined);
  const members: string[] = [];
  if (group) {
    while (i < lines.length && isMemberLine(lines[i]!)) {
      const memberLines = [stripIndent(lines[i]!, 4).slice(2)];
      i = collectContinuation(lines, i + 1, 6, memberLines);
      members.push(memberLines.join('\n'));
    }
  }
  return { card: { source: sourceLines.join('\n'), group, members }, next: i };
}

/** Reads the body text (LF line ends). */
export function readBody(body: string): RawBody {
  const lines = body.split('\n');
  const boards: RawBoard[] = [];
  const unplaced: UnplacedLine[] = [];
  let board: RawBoard | null = null;
  let column: RawColumn | null = null;
  let i = 0;
  while (i < lines.length) {
    const line = lines[i]!;
    if (line.startsWith('# ') && line.length > 2) {
      board = { name: line.slice(2).trim(), columns: [] };
      boards.push(board);
      column = null;
    } else if (line.startsWith('## ') && line.length > 3 && board !== null) {
      column = { heading: line.slice(3), cards: [] };
      board.columns.push(column);
    } else if (line.startsWith('* ') && column !== null) {
      const { card, next } = readCard(lines, i);
      column.cards.push(card);
      i = next;
      continue;
    } else if (!isBlankLine(line)) {
      unplaced.push({ index: i, text: line });
    }
    i++;
  }
  return { boards, unplaced };
}
