// Which columns of a board hold the done, archive and reference roles, as the board resolves them.
import type { Board, Column } from '../document';
import { DEFAULT_ARCHIVE_COLUMN, DEFAULT_DONE_COLUMN } from '../document/boardSettingsModel';

function byName(columns: readonly Column[], name: string | null, skip?: (c: Column) => boolean): Column | undefined {
  if (name === null) return undefined;
  const candidates = skip ? columns.filter((c) => !skip(c)) : columns;
  const loose = name.trim().toLowerCase();
  return candidates.find((c) => c.name === name) ?? candidates.find((c) => c.name.trim().toLowerCase() === loose);
}

export function archiveColumn(board: Board, name: string | null): Column | undefined {
  return byName(board.columns, name) ?? byName(board.columns, DEFAULT_ARCHIVE_COLUMN) ?? board.columns[board.columns.length - 1];
}

/** The columns the roles fall back to when the board names none. */
export function defaultRoleColumns(board: Board): { done?: Column; archive?: Column } {
  const archive = archiveColumn(board, null);
  return { archive, done: byName(board.columns, DEFAULT_DONE_COLUMN, (c) => c === archive) };
}

export function resolvedColumnIds(board: Board): { done: string; archive: string; ref: string } {
  const s = board.settings;
  const archive = archiveColumn(board, s.archiveColumnName);
  const notArchive = (c: Column) => c === archive;
  return {
    archive: archive?.id ?? '',
    done: byName(board.columns, s.doneColumnName, notArchive)?.id ?? '',
    ref: byName(board.columns, s.refColumnName, notArchive)?.id ?? '',
  };
}
