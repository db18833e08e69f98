// Archiving, clearing the archive, and sorting columns by due date and importance.
import type { Board, Card } from '../document';
import type { ArchiveAction } from './actions';
import { ensureArchiveColumn } from './draft';
import { blockEnd, takeBlocks, withGroup } from './groups';
import { cardAt, itemsOf } from './itemActions';
import { sortColumnItems } from './sorting';
import { done, refuse, REASON, type Outcome, type Step } from './step';

/** Appends blocks to the archive column; a member that comes alone arrives as a plain card. */
function appendToArchive(step: Step, boardIndex: number, cards: Card[]): Outcome {
  const board = step.draft.board(boardIndex)!;
  const archive = ensureArchiveColumn(board);
  const items = board.columns[archive]!.items;
  const heads = new Set(cards.filter((c) => c.kind === 'group').map((c) => c.id));
  const at = items.length;
  items.push(...cards.map((c) => (c.groupId !== null && heads.has(c.groupId) ? c : withGroup(c, null))));
  return done({ focus: { boardIndex, columnIndex: archive, itemIndex: at } });
}

function archiveIds(step: Step, boardIndex: number, columnIndex: number, ids: readonly string[]): Outcome {
  const column = step.draft.boards[boardIndex]?.columns[columnIndex];
  if (!column) return refuse(REASON.missing);
  if (column.isArchive) return refuse(REASON.archive);
  const listed = new Set(ids ?? []);
  if (!column.items.some((c) => listed.has(c.id))) return refuse(REASON.missing);
  const taken = takeBlocks(itemsOf(step, boardIndex, columnIndex)!, listed);
  return appendToArchive(step, boardIndex, taken);
}

/** The done column: the one holding the role, else the last column that is neither archive nor reference. */
export function doneColumnIndex(board: Board): number {
  const { doneColumnName, refColumnName } = board.settings;
  const named = doneColumnName === null ? -1 : board.columns.findIndex((c) => !c.isArchive && c.name === doneColumnName);
  if (named !== -1) return named;
  for (let i = board.columns.length - 1; i >= 0; i--) {
    const c = board.columns[i]!;
    if (!c.isArchive && c.name !== refColumnName) return i;
  }
  return -1;
}

export function applyArchiveAction(step: Step, a: ArchiveAction): Outcome {
  const now = step.context.now ?? new Date();
  switch (a.type) {
    case 'ARCHIVE_ITEM': {
      const card = cardAt(step, a);
      if (!card) return refuse(REASON.missing);
      if (step.draft.boards[a.boardIndex]!.columns[a.columnIndex]!.isArchive) return refuse(REASON.archive);
      const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
      const block = items.splice(a.itemIndex, blockEnd(items, a.itemIndex) - a.itemIndex);
      return appendToArchive(step, a.boardIndex, block);
    }
    case 'BATCH_ARCHIVE_ITEMS':
      return archiveIds(step, a.boardIndex, a.columnIndex, a.itemIds);
    case 'ARCHIVE_VISIBLE_DONE': {
      const board = step.draft.boards[a.boardIndex];
      if (!board) return refuse(REASON.missing);
      const index = doneColumnIndex(board);
      if (index === -1) return refuse(REASON.missing);
      return archiveIds(step, a.boardIndex, index, a.itemIds);
    }
    case 'CLEAR_ARCHIVE':
    case 'CLEAR_VISIBLE_ARCHIVE': {
      const board = step.draft.boards[a.boardIndex];
      const archive = board ? board.columns.findIndex((c) => c.isArchive) : -1;
      if (archive === -1) return refuse(REASON.missing);
      const listed = a.type === 'CLEAR_VISIBLE_ARCHIVE' ? new Set(a.itemIds ?? []) : null;
      const gone = (c: Card) => listed === null || listed.has(c.id);
      if (!board!.columns[archive]!.items.some(gone)) return refuse();
      const items = itemsOf(step, a.boardIndex, archive)!;
      items.splice(0, items.length, ...items.filter((c) => !gone(c)));
      return done({ focus: { boardIndex: a.boardIndex, columnIndex: archive, itemIndex: items.length === 0 ? null : 0 } });
    }
    case 'SORT_COLUMN_ITEMS': {
      const column = step.draft.boards[a.boardIndex]?.columns[a.columnIndex];
      if (!column) return refuse(REASON.missing);
      if (column.isArchive) return refuse(REASON.archive);
      const sorted = sortColumnItems(column.items, now);
      if (sorted === column.items) return refuse();
      const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
      items.splice(0, items.length, ...sorted);
      return done();
    }
    case 'SORT_BOARD_ITEMS': {
      const board = step.draft.boards[a.boardIndex];
      if (!board) return refuse(REASON.missing);
      let moved = false;
      board.columns.forEach((column, c) => {
        if (column.isArchive) return;
        const sorted = sortColumnItems(column.items, now);
        if (sorted === column.items) return;
        const items = itemsOf(step, a.boardIndex, c)!;
        items.splice(0, items.length, ...sorted);
        moved = true;
      });
      return moved ? done() : refuse();
    }
  }
}
