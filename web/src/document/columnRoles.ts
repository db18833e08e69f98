// After a read: which column holds the archive, done and reference roles, and which cards
// still belong to their group.
import type { Board, Card, Column } from './model';

function findByName(columns: readonly Column[], name: string | null, skip: number): number {
  if (name === null) return -1;
  const exact = columns.findIndex((c, i) => i !== skip && c.name === name);
  if (exact !== -1) return exact;
  const loose = name.trim().toLowerCase();
  return columns.findIndex((c, i) => i !== skip && c.name.trim().toLowerCase() === loose);
}

/** Marks exactly one archive column and stores the actual role names in the board settings. */
export function assignColumnRoles(board: Board): void {
  const { columns, settings } = board;
  let archive = findByName(columns, settings.archiveColumnName, -1);
  if (archive === -1) archive = columns.findIndex((c) => c.name.trim().toLowerCase() === 'archive');
  if (archive === -1) archive = columns.length - 1;
  columns.forEach((column, i) => {
    column.isArchive = i === archive;
  });
  const done = findByName(columns, settings.doneColumnName, archive);
  const reference = findByName(columns, settings.refColumnName, archive);
  settings.archiveColumnName = columns[archive]?.name ?? null;
  settings.doneColumnName = columns[done]?.name ?? null;
  settings.refColumnName = columns[reference]?.name ?? null;
}

/**
 * A group card never belongs to a group; any other card keeps its `groupId` only while it
 * directly follows its group card or a fellow member.
 */
export function normalizeColumnGroups(items: Card[]): void {
  let openGroup: string | null = null;
  for (const card of items) {
    if (card.kind === 'group') {
      card.groupId = null;
      if (card.collapsed !== true) delete card.collapsed;
      openGroup = card.id;
      continue;
    }
    delete card.collapsed;
    if (card.groupId === null || card.groupId !== openGroup) {
      card.groupId = null;
      openGroup = null;
    }
  }
}
