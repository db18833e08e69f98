// The column clipboard in local storage: one copied or cut column with where it came from.
import type { Column, ColumnWidth } from '../../document';

export const COLUMN_CLIPBOARD_KEY = 'kanban_copied_column';

export interface ColumnClipboard {
  version: 1;
  mode: 'copy' | 'cut';
  sourceBoardId: string;
  sourceColumnId: string;
  sourceWidth: ColumnWidth | null;
  column: Column;
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

const deepCopy = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

/** Stores the column; false for archive columns and when storage refused the write. */
export function writeColumnClipboard(
  column: Column,
  mode: 'copy' | 'cut',
  source: { boardId: string; width: ColumnWidth | null },
  store: Storage | null = storage(),
): boolean {
  if (column.isArchive || !store) return false;
  const record: ColumnClipboard = {
    version: 1,
    mode,
    sourceBoardId: source.boardId,
    sourceColumnId: column.id,
    sourceWidth: source.width,
    column: deepCopy(column),
  };
  try {
    store.setItem(COLUMN_CLIPBOARD_KEY, JSON.stringify(record));
    return true;
  } catch {
    return false;
  }
}

export function readColumnClipboard(store: Storage | null = storage()): ColumnClipboard | null {
  let raw: string | null = null;
  try {
    raw = store?.getItem(COLUMN_CLIPBOARD_KEY) ?? null;
  } catch {
    return null;
  }
  if (!raw) return null;
  try {
    const value = JSON.parse(raw) as Partial<ColumnClipboard> | null;
    if (!value || value.version !== 1 || (value.mode !== 'copy' && value.mode !== 'cut')) return null;
    if (typeof value.sourceBoardId !== 'string' || typeof value.sourceColumnId !== 'string') return null;
    const column = value.column as Partial<Column> | undefined;
    if (!column || typeof column !== 'object' || column.isArchive || !Array.isArray(column.items)) return null;
    if (typeof column.name !== 'string' || typeof column.id !== 'string') return null;
    const width = value.sourceWidth;
    return { ...(value as ColumnClipboard), sourceWidth: typeof width === 'number' || typeof width === 'string' ? width : null };
  } catch {
    return null;
  }
}

export function clearColumnClipboard(store: Storage | null = storage()): void {
  try {
    store?.removeItem(COLUMN_CLIPBOARD_KEY);
  } catch {
    // A clipboard that cannot be cleared is read again; a stale cut finds no source to move.
  }
}
