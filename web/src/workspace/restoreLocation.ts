// Where a document opens: a session location (resolved by names, then indexes) or an index record
// (applied as it is).
import type { Board } from '../document';
import type { DocumentWindowAction } from '../document-state';

export interface SessionLocation {
  boardIndex?: number | null;
  boardName?: string | null;
  columnIndex?: number | null;
  columnName?: string | null;
  cardIndex?: number | null;
  cardId?: string | null;
  cardText?: string | null;
}

export interface IndexLocation {
  activeBoard?: number;
  focusedColumnIndex?: number | null;
  focusedItemIndex?: number | null;
}

export interface BoardLocation {
  activeBoard: number;
  focusedColumnIndex: number;
  focusedItemIndex: number | null;
}

const isRecord = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);
const index = (v: unknown): number | null => (typeof v === 'number' && Number.isInteger(v) && v >= 0 ? v : null);
const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const clamp = (i: number, length: number) => Math.min(Math.max(0, i), Math.max(0, length - 1));

/** A session location names its board; an index record does not. */
export function isSessionLocation(value: unknown): boolean {
  return isRecord(value) && 'boardName' in value;
}

function byNameOrIndex<T extends { name: string }>(list: readonly T[], name: string | null, at: number | null): number {
  const named = name === null ? -1 : list.findIndex((entry) => entry.name === name);
  if (named !== -1) return named;
  return clamp(at ?? 0, list.length);
}

/** Board by name, else by index kept in the list; column likewise; the card by id, else index. */
export function findBoardLocation(boards: readonly Board[], location: unknown): BoardLocation | null {
  if (boards.length === 0 || !isRecord(location)) return null;
  const activeBoard = byNameOrIndex(boards, text(location.boardName), index(location.boardIndex));
  const columns = boards[activeBoard]!.columns;
  const focusedColumnIndex = byNameOrIndex(columns, text(location.columnName), index(location.columnIndex));
  const items = columns[focusedColumnIndex]?.items ?? [];
  let focusedItemIndex: number | null = null;
  const cardId = text(location.cardId);
  const byId = cardId === null ? -1 : items.findIndex((card) => card.id === cardId);
  if (byId !== -1) focusedItemIndex = byId;
  else {
    const at = index(location.cardIndex);
    if (at !== null && items.length > 0) focusedItemIndex = clamp(at, items.length);
  }
  return { activeBoard, focusedColumnIndex, focusedItemIndex };
}

/** The actions that show a restore state: a session location or an index record. */
export function restoreActions(boards: readonly Board[], restore: unknown): DocumentWindowAction[] {
  if (!isRecord(restore)) return [];
  if (isSessionLocation(restore)) {
    const found = findBoardLocation(boards, restore);
    if (!found) return [];
    return [
      { type: 'SET_ACTIVE_BOARD', index: found.activeBoard },
      { type: 'SET_FOCUS', columnIndex: found.focusedColumnIndex, itemIndex: found.focusedItemIndex },
    ];
  }
  const actions: DocumentWindowAction[] = [];
  const board = index(restore.activeBoard);
  if (board !== null) actions.push({ type: 'SET_ACTIVE_BOARD', index: board });
  const column = index(restore.focusedColumnIndex);
  if (column !== null) actions.push({ type: 'SET_FOCUS', columnIndex: column, itemIndex: index(restore.focusedItemIndex) });
  return actions;
}
