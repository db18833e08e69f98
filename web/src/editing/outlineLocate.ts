// Finding what outline entries name in the current boards.
import { documentOfBoards, type Board, type Card, type DocumentSettings } from '../document';
import type { OutlineEntry } from './actions';
import { DocumentDraft } from './draft';

export type EntryClass = 'board' | 'column' | 'section' | 'card';

export function entryClass(entry: OutlineEntry): EntryClass {
  if (entry.kind === 'heading' || entry.kind === 'storyGroup') return 'section';
  if (entry.kind === 'group') return 'card';
  return entry.kind;
}

export interface ColumnPlace {
  boardIndex: number;
  columnIndex: number;
}

export interface CardPlace extends ColumnPlace {
  itemIndex: number;
  card: Card;
}

export function boardOf(boards: readonly Board[], entry: OutlineEntry): number {
  return boards.findIndex((b) => b.id === entry.boardId);
}

export function columnOf(boards: readonly Board[], entry: OutlineEntry): ColumnPlace | null {
  const boardIndex = boardOf(boards, entry);
  const columnIndex = boardIndex === -1 ? -1 : boards[boardIndex]!.columns.findIndex((c) => c.id === entry.columnId);
  return columnIndex === -1 ? null : { boardIndex, columnIndex };
}

export function cardOf(boards: readonly Board[], entry: OutlineEntry): CardPlace | null {
  const boardIndex = boardOf(boards, entry);
  const board = boards[boardIndex];
  if (!board || !entry.itemId) return null;
  for (let columnIndex = 0; columnIndex < board.columns.length; columnIndex++) {
    const column = board.columns[columnIndex]!;
    if (entry.columnId !== undefined && column.id !== entry.columnId) continue;
    const itemIndex = column.items.findIndex((c) => c.id === entry.itemId);
    if (itemIndex !== -1) return { boardIndex, columnIndex, itemIndex, card: column.items[itemIndex]! };
  }
  return null;
}

/** Document order of places, for working from first to last (or the reverse). */
export function comparePlaces(a: ColumnPlace & { itemIndex?: number }, b: ColumnPlace & { itemIndex?: number }): number {
  return a.boardIndex - b.boardIndex || a.columnIndex - b.columnIndex || (a.itemIndex ?? 0) - (b.itemIndex ?? 0);
}

/** A draft over bare boards, for plans that answer boards rather than a document. */
export function boardsDraft(boards: Board[], settings: DocumentSettings): DocumentDraft {
  return new DocumentDraft(documentOfBoards(boards, settings));
}
