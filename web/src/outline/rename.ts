// Renaming outline entries in place: what part of the text a rename edits, and the checks that
// keep the document's structure before the edit reaches the reducer.
import { parseColumnHeading, resolveCardSyntax, type Board } from '../document';
import type { DocumentEditAction } from '../editing';
import { findSection, scanSections, structureSignature } from '../editing/sections';
import type { OutlineNode } from './tree';

export interface RenameDraft {
  key: string;
  kind: OutlineNode['kind'];
  boardId: string;
  columnId?: string;
  itemId?: string;
  /** The name, or the card's whole text. */
  original: string;
  value: string;
  start: number;
  end: number;
  separator: string;
}

export type RenameOutcome =
  | { kind: 'none' }
  | { kind: 'error'; key: string }
  | { kind: 'board'; index: number; name: string }
  | { kind: 'action'; action: DocumentEditAction };

const TRAILING_ANCHOR = /[ \t]+(?:\{#[^}]*\}|\^mkb-[A-Za-z0-9-]+)[ \t]*$/;

function findCard(boards: readonly Board[], itemId: string) {
  for (let b = 0; b < boards.length; b++)
    for (let c = 0; c < boards[b]!.columns.length; c++) {
      const i = boards[b]!.columns[c]!.items.findIndex((card) => card.id === itemId);
      if (i >= 0) return { boardIndex: b, columnIndex: c, itemIndex: i, card: boards[b]!.columns[c]!.items[i]!, board: boards[b]!, column: boards[b]!.columns[c]! };
    }
  return null;
}

/** The editable range of a heading or marker line at `lineStart`. */
function lineRange(text: string, lineStart: number): { start: number; end: number; separator: string } {
  const lineEnd = text.indexOf('\n', lineStart) < 0 ? text.length : text.indexOf('\n', lineStart);
  const line = text.slice(lineStart, lineEnd);
  const marks = /^ {0,3}(#{1,6})([ \t]*)/.exec(line);
  const cue = /^(@[A-Z]+[ \t]+)/.exec(line);
  let start = lineStart;
  let separator = '';
  if (marks) {
    start = lineStart + marks[0].length;
    if (marks[2] === '') separator = ' ';
  } else if (cue) {
    start = lineStart + cue[1]!.length;
  }
  let body = text.slice(start, lineEnd);
  const anchor = TRAILING_ANCHOR.exec(body);
  if (anchor) body = body.slice(0, anchor.index);
  if (marks) body = body.replace(/[ \t]+#+[ \t]*$/, '').replace(/[ \t]+$/, '');
  return { start, end: start + body.length, separator };
}

export function prepareRename(boards: readonly Board[], node: OutlineNode): RenameDraft | null {
  const base = { key: node.key, kind: node.kind, boardId: node.boardId, columnId: node.columnId, itemId: node.itemId };
  if (node.kind === 'board') {
    const board = boards.find((b) => b.id === node.boardId);
    return board ? { ...base, original: board.name, value: board.name, start: 0, end: board.name.length, separator: '' } : null;
  }
  if (node.kind === 'column') {
    const column = boards.find((b) => b.id === node.boardId)?.columns.find((c) => c.id === node.columnId);
    return column ? { ...base, original: column.name, value: column.name, start: 0, end: column.name.length, separator: '' } : null;
  }
  const found = node.itemId ? findCard(boards, node.itemId) : null;
  if (!found) return null;
  const text = found.card.text;
  let range: { start: number; end: number; separator: string };
  if (node.kind === 'card' || node.kind === 'group') {
    range = lineRange(text, 0);
  } else {
    const section = findSection(scanSections(text), node);
    if (!section) return null;
    range = lineRange(text, section.start);
  }
  return { ...base, original: text, value: text.slice(range.start, range.end).replace(/\n/g, ' '), ...range };
}

/** Checks a rename against the document as it is now and answers what to do. */
export function saveRename(boards: readonly Board[], settings: Parameters<typeof resolveCardSyntax>[3], draft: RenameDraft, value: string, node: OutlineNode): RenameOutcome {
  const again = prepareRename(boards, node);
  if (!again || again.original !== draft.original || again.start !== draft.start || again.end !== draft.end) return { kind: 'error', key: 'outline.renameChanged' };
  const trimmed = value.trim();
  if (trimmed === draft.value.trim()) return { kind: 'none' };
  if (trimmed === '' || /[\r\n]/.test(value)) return { kind: 'error', key: 'outline.renameEmpty' };
  if (draft.kind === 'board') {
    const index = boards.findIndex((b) => b.id === draft.boardId);
    if (boards.some((b, i) => i !== index && b.name.trim() === trimmed)) return { kind: 'error', key: 'outline.renameDuplicate' };
    return { kind: 'board', index, name: trimmed };
  }
  if (draft.kind === 'column') {
    const boardIndex = boards.findIndex((b) => b.id === draft.boardId);
    const board = boards[boardIndex]!;
    const columnIndex = board.columns.findIndex((c) => c.id === draft.columnId);
    const heading = parseColumnHeading(trimmed);
    if (heading.name !== trimmed || heading.tint !== null || heading.countView !== undefined || heading.play !== undefined || /::/.test(trimmed))
      return { kind: 'error', key: 'outline.renameStructure' };
    if (board.columns.some((c, i) => i !== columnIndex && c.name.trim() === trimmed)) return { kind: 'error', key: 'outline.renameDuplicate' };
    return { kind: 'action', action: { type: 'RENAME_COLUMN', boardIndex, columnIndex, name: trimmed } };
  }
  const found = findCard(boards, draft.itemId!)!;
  const text = found.card.text;
  // After "#" marks with nothing behind them the new text starts with a blank, so a text that
  // itself begins with "#" does not change the heading's level.
  const insert = draft.separator + trimmed;
  const next = text.slice(0, draft.start) + insert + text.slice(draft.end);
  const markdown = resolveCardSyntax(found.card, found.column, found.board, settings) === 'markdown';
  if (markdown) {
    const shape = (t: string) => structureSignature(t).map((s) => (s.startsWith('grp:') ? 'grp' : s.split(':')[0]));
    const before = shape(text);
    const after = shape(next);
    if (before.join('|') !== after.join('|')) return { kind: 'error', key: 'outline.renameStructure' };
    if (/^\s*(?:::|\[\[|---)/.test(next) && !/^\s*(?:::|\[\[|---)/.test(text)) return { kind: 'error', key: 'outline.renameStructure' };
    if (draft.kind === 'heading' || draft.kind === 'storyGroup') {
      const lineStart = text.lastIndexOf('\n', draft.start - 1) + 1;
      const stillThere = scanSections(next).some((s) => s.start === lineStart);
      if (!stillThere) return { kind: 'error', key: 'outline.renameStructure' };
    }
  }
  return { kind: 'action', action: { type: 'EDIT_ITEM', boardIndex: found.boardIndex, columnIndex: found.columnIndex, itemIndex: found.itemIndex, item: { text: next } } };
}
