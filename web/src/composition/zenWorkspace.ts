// Global Zen: a chosen sequence of columns across the boards of one document, stepped through
// one column at a time. Column ids are fresh on every load, so an entry also remembers the n-th
// board and column of its name to be found again after a reload.
import type { Board } from '../document';
import { readStored, writeStored } from '../read-window/storage';
import { normalisedDocumentPath } from './preferences';

export interface ZenEntry {
  boardId: string;
  columnId: string;
  boardName: string;
  columnName: string;
  boardIndex: number;
  columnIndex: number;
  boardOccurrence: number;
  columnOccurrence: number;
}

export interface ZenWorkspace {
  selected: ZenEntry[];
  active: ZenEntry | null;
}

export interface ZenPlace {
  boardIndex: number;
  columnIndex: number;
}

export function zenWorkspaceKey(documentPath: string): string | null {
  const path = normalisedDocumentPath(documentPath);
  return path === '' ? null : `kanban_zen_workspace:v1:${encodeURIComponent(path)}`;
}

function occurrence<T extends { name: string }>(list: readonly T[], index: number): number {
  let n = 0;
  for (let i = 0; i < index; i += 1) if (list[i]!.name === list[index]!.name) n += 1;
  return n;
}

function nth<T extends { name: string }>(list: readonly T[], name: string, n: number): number {
  let seen = 0;
  for (let i = 0; i < list.length; i += 1) {
    if (list[i]!.name !== name) continue;
    if (seen === n) return i;
    seen += 1;
  }
  return -1;
}

export function zenEntry(boards: readonly Board[], place: ZenPlace): ZenEntry {
  const board = boards[place.boardIndex]!;
  const column = board.columns[place.columnIndex]!;
  return {
    boardId: board.id,
    columnId: column.id,
    boardName: board.name,
    columnName: column.name,
    boardIndex: place.boardIndex,
    columnIndex: place.columnIndex,
    boardOccurrence: occurrence(boards, place.boardIndex),
    columnOccurrence: occurrence(board.columns, place.columnIndex),
  };
}

/** Where an entry is now: by column id, else by the n-th board and column of their names. */
export function resolveZenEntry(boards: readonly Board[], entry: ZenEntry): ZenPlace | null {
  for (let b = 0; b < boards.length; b += 1) {
    const c = boards[b]!.columns.findIndex((column) => column.id === entry.columnId);
    if (c !== -1) return { boardIndex: b, columnIndex: c };
  }
  const boardIndex = nth(boards, entry.boardName, entry.boardOccurrence);
  if (boardIndex === -1) return null;
  const columnIndex = nth(boards[boardIndex]!.columns, entry.columnName, entry.columnOccurrence);
  return columnIndex === -1 ? null : { boardIndex, columnIndex };
}

/** The non-archive columns of the starting board, with the starting column active. */
export function defaultZenWorkspace(boards: readonly Board[], start: ZenPlace): ZenWorkspace {
  const board = boards[start.boardIndex];
  if (!board) return { selected: [], active: null };
  const selected = board.columns.flatMap((column, columnIndex) => (column.isArchive ? [] : [zenEntry(boards, { boardIndex: start.boardIndex, columnIndex })]));
  const active = board.columns[start.columnIndex] ? zenEntry(boards, start) : (selected[0] ?? null);
  return { selected, active };
}

function isEntry(value: unknown): value is ZenEntry {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.columnId === 'string' &&
    typeof v.boardName === 'string' &&
    typeof v.columnName === 'string' &&
    Number.isInteger(v.boardOccurrence) &&
    Number.isInteger(v.columnOccurrence)
  );
}

/** Same column of the document: every entry is taken at its place now. */
function samePlace(a: ZenPlace | null, b: ZenPlace | null): boolean {
  return a !== null && b !== null && a.boardIndex === b.boardIndex && a.columnIndex === b.columnIndex;
}

/** The selection with each entry brought up to date and put in document order; lost entries drop. */
export function refreshZenWorkspace(boards: readonly Board[], workspace: ZenWorkspace): ZenWorkspace {
  const places = workspace.selected.map((e) => resolveZenEntry(boards, e)).filter((p): p is ZenPlace => p !== null);
  const unique = places.filter((p, i) => places.findIndex((q) => samePlace(p, q)) === i);
  unique.sort((a, b) => a.boardIndex - b.boardIndex || a.columnIndex - b.columnIndex);
  const selected = unique.map((p) => zenEntry(boards, p));
  const activePlace = workspace.active ? resolveZenEntry(boards, workspace.active) : null;
  return { selected, active: activePlace ? zenEntry(boards, activePlace) : null };
}

export function readZenWorkspace(documentPath: string, boards: readonly Board[], start: ZenPlace): ZenWorkspace {
  const key = zenWorkspaceKey(documentPath);
  const fallback = defaultZenWorkspace(boards, start);
  if (key === null) return fallback;
  try {
    const raw: unknown = JSON.parse(readStored(key) ?? 'null');
    if (!raw || typeof raw !== 'object' || !Array.isArray((raw as ZenWorkspace).selected)) return fallback;
    const stored = raw as { selected: unknown[]; active: unknown };
    const workspace = refreshZenWorkspace(boards, { selected: stored.selected.filter(isEntry), active: isEntry(stored.active) ? stored.active : null });
    return workspace.selected.length === 0 && workspace.active === null ? fallback : workspace;
  } catch {
    return fallback;
  }
}

export function writeZenWorkspace(documentPath: string, workspace: ZenWorkspace): void {
  const key = zenWorkspaceKey(documentPath);
  if (key !== null) writeStored(key, JSON.stringify(workspace));
}

/** The active column moved by one through the selection, staying put at either end. */
export function stepZenWorkspace(boards: readonly Board[], workspace: ZenWorkspace, delta: -1 | 1): ZenWorkspace {
  const current = refreshZenWorkspace(boards, workspace);
  if (current.selected.length === 0) return current;
  const here = current.active ? resolveZenEntry(boards, current.active) : null;
  const index = current.selected.findIndex((e) => samePlace(resolveZenEntry(boards, e), here));
  let next: number;
  if (index !== -1) next = Math.min(current.selected.length - 1, Math.max(0, index + delta));
  else {
    // The active column is not in the selection: step to the nearest selected one that way.
    const order = (e: ZenEntry) => e.boardIndex * 1e6 + e.columnIndex;
    const at = here ? here.boardIndex * 1e6 + here.columnIndex : -1;
    const candidates = current.selected.map((e, i) => ({ i, o: order(e) }));
    const found = delta > 0 ? candidates.find((c) => c.o > at) : [...candidates].reverse().find((c) => c.o < at);
    next = found ? found.i : delta > 0 ? current.selected.length - 1 : 0;
  }
  return { selected: current.selected, active: current.selected[next]! };
}

export function canStepZen(boards: readonly Board[], workspace: ZenWorkspace, delta: -1 | 1): boolean {
  const stepped = stepZenWorkspace(boards, workspace, delta);
  const from = workspace.active ? resolveZenEntry(boards, workspace.active) : null;
  const to = stepped.active ? resolveZenEntry(boards, stepped.active) : null;
  return to !== null && !samePlace(from, to);
}

function allPlaces(boards: readonly Board[]): ZenPlace[] {
  return boards.flatMap((board, boardIndex) => board.columns.map((_, columnIndex) => ({ boardIndex, columnIndex })));
}

function withSelection(boards: readonly Board[], workspace: ZenWorkspace, keep: (place: ZenPlace, selected: boolean) => boolean): ZenWorkspace {
  const chosen = new Set(workspace.selected.map((e) => resolveZenEntry(boards, e)).filter((p): p is ZenPlace => p !== null).map((p) => `${p.boardIndex}:${p.columnIndex}`));
  const selected = allPlaces(boards)
    .filter((p) => keep(p, chosen.has(`${p.boardIndex}:${p.columnIndex}`)))
    .map((p) => zenEntry(boards, p));
  return { ...refreshZenWorkspace(boards, workspace), selected };
}

export function toggleZenColumn(boards: readonly Board[], workspace: ZenWorkspace, place: ZenPlace): ZenWorkspace {
  return withSelection(boards, workspace, (p, selected) => (samePlace(p, place) ? !selected : selected));
}

export function chooseZenColumns(boards: readonly Board[], workspace: ZenWorkspace, choice: 'all' | 'none' | 'invert'): ZenWorkspace {
  return withSelection(boards, workspace, (_, selected) => (choice === 'all' ? true : choice === 'none' ? false : !selected));
}

export function activateZenColumn(boards: readonly Board[], workspace: ZenWorkspace, place: ZenPlace): ZenWorkspace {
  return { ...refreshZenWorkspace(boards, workspace), active: zenEntry(boards, place) };
}

export function isZenSelected(boards: readonly Board[], workspace: ZenWorkspace, place: ZenPlace): boolean {
  return workspace.selected.some((e) => samePlace(resolveZenEntry(boards, e), place));
}
