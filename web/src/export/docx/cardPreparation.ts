// What a card brings into an export besides its blocks: its metadata line, its text with the
// board's outline headings left out when the board asks for that, and the export rules.
import { formatDueDate, normalizeTag, type Board, type Card, type CardSyntax, type Column } from '../../document';
import { fencedLineFlags } from '../../editing/sections';
import type { DocxDisplayOptions } from './cardBlocks';

/** The metadata line's parts joined by " · ", without its italic marks; null when it has none. */
export function cardMetaLine(card: Pick<Card, 'important' | 'dueDate' | 'tags'>, options: DocxDisplayOptions, dateFormat: string): string | null {
  const parts: string[] = [];
  if (options.showImportance && card.important > 0) parts.push('!'.repeat(Math.min(3, card.important)));
  if (options.showDates && card.dueDate) parts.push(formatDueDate(card.dueDate, dateFormat));
  if (options.showTags && card.tags.length > 0) parts.push(card.tags.map((t) => `#${normalizeTag(t)}`).join(' '));
  return parts.length > 0 ? parts.join(' · ') : null;
}

const ATX_HEADING = /^ {0,3}#{1,6}(?:[ \t]|$)/;

/** The card's heading lines blanked when the board's outline is on and exports omit it. */
export function applyOutlineExportRule(text: string, board: Pick<Board, 'settings'>): string {
  const outline = board.settings.headingOutline;
  if (!outline?.enabled || outline.exportMode !== 'omit') return text;
  const lines = text.split('\n');
  const fenced = fencedLineFlags(lines);
  return lines.map((line, i) => (!fenced[i] && ATX_HEADING.test(line) ? '' : line)).join('\n');
}

const loose = (name: string) => name.trim().toLowerCase();

/** A board's stored choice for a column: the exact name first, then one equal after normalising. */
function storedColumnChoice(board: Board, name: string): boolean | undefined {
  const stored = board.settings.exportColumns;
  if (Object.prototype.hasOwnProperty.call(stored, name) && typeof stored[name] === 'boolean') return stored[name];
  for (const [key, value] of Object.entries(stored)) if (typeof value === 'boolean' && loose(key) === loose(name)) return value;
  return undefined;
}

function isReferenceColumn(board: Board, column: Column): boolean {
  const ref = board.settings.refColumnName;
  if (column.isArchive || ref === null || ref.trim() === '') return false;
  const plain = board.columns.filter((c) => !c.isArchive);
  const found = plain.find((c) => c.name === ref) ?? plain.find((c) => loose(c.name) === loose(ref));
  return found === column;
}

export function columnExported(board: Board, column: Column): boolean {
  const stored = storedColumnChoice(board, column.name);
  if (stored !== undefined) return stored;
  return !column.isArchive && !isReferenceColumn(board, column);
}

/** Whether the Read View shows cards of this syntax: raw always, the others by their switch. */
export function syntaxRendered(syntax: CardSyntax, options: DocxDisplayOptions): boolean {
  if (syntax === 'raw') return true;
  return syntax === 'fountain' ? options.renderFountain : options.renderMarkdown;
}
