// Board actions: add, import, duplicate, rename, delete, order and board settings.
import type { MapCopySource } from '../story-map/model/types';
import { identityRecords } from '../story-map/model/fresh';
import { documentWalk } from '../story-map/model/walk';
import {
  assignColumnRoles,
  createDefaultBoardSettings,
  newRuntimeId,
  normalizeBoardSettings,
  parseColumnWidth,
  type Board,
  type Column,
} from '../document';
import { pinReferencesToKeptFolder, rewriteBoardFolderReferences } from '../card-content/referenceRewrites';
import type { BoardAction, NewColumn } from './actions';
import { copyOptionsFor, duplicateBoard, pastedCards } from './copies';
import { copyBoard, DEFAULT_ARCHIVE_NAME, newColumn } from './draft';
import { DEFAULT_BOARD_NAME, uniqueBoardName, uniqueColumnName } from './names';
import { sortBoardsAlpha } from './sorting';
import { clampIndex, done, refuse, REASON, type Outcome, type Step } from './step';

const DEFAULT_COLUMNS = ['To Do', 'In Progress', 'Done'];

/** A name as one heading line: line breaks become blanks, trimmed. */
export function cleanName(name: unknown): string {
  return typeof name === 'string' ? name.replace(/[\r\n]+/g, ' ').trim() : '';
}

function firstWorkColumn(board: Board): number {
  const index = board.columns.findIndex((c) => !c.isArchive);
  return index === -1 ? 0 : index;
}

function documentIds(boards: readonly Board[]): Set<string> {
  const ids = new Set<string>();
  for (const board of boards) {
    ids.add(board.id);
    for (const column of board.columns) ids.add(column.id);
  }
  return ids;
}

function addBoard(step: Step, a: Extract<BoardAction, { type: 'ADD_BOARD' }>): Outcome {
  const taken = documentIds(step.draft.boards);
  const given = [a.id, a.archiveColumnId, ...(a.columns ?? []).map((c) => c.id)].filter((id): id is string => !!id);
  if (given.some((id) => taken.has(id)) || new Set(given).size !== given.length) return refuse(REASON.idExists);
  const wanted = cleanName(a.name) || DEFAULT_BOARD_NAME;
  const board: Board = {
    id: a.id ?? newRuntimeId(),
    // Boards share front-matter settings by name: a second board of the same name would overwrite them.
    name: step.draft.boards.some((b) => b.name === wanted) ? uniqueBoardName(step.draft.boards, wanted) : wanted,
    settings: createDefaultBoardSettings(),
    columns: [],
  };
  const wantedColumns: NewColumn[] = a.columns ?? DEFAULT_COLUMNS.map((name) => ({ name }));
  for (const column of wantedColumns) {
    board.columns.push(newColumn(uniqueColumnName(board, cleanName(column.name)), column.id));
  }
  // A work column named like the archive would take the archive role when the file is read again.
  const archiveName = uniqueColumnName(board, DEFAULT_ARCHIVE_NAME);
  board.columns.push({ ...newColumn(archiveName, a.archiveColumnId), isArchive: true });
  board.settings.archiveColumnName = archiveName;
  if (!board.columns.some((c) => c.name === board.settings.doneColumnName)) board.settings.doneColumnName = null;
  const index = clampIndex(a.insertIndex ?? step.draft.boards.length, step.draft.boards.length);
  step.draft.insertBoard(index, board);
  return done({ focus: { boardIndex: index, columnIndex: firstWorkColumn(board), itemIndex: null, activateBoard: true } });
}

/** A board from elsewhere: new ids throughout, roles assigned, settings completed. */
// An imported board keeps its name unless a board of the document has it already.
function freeBoardName(boards: readonly Board[], name: string): string {
  return boards.some((b) => b.name.trim() === name) ? uniqueBoardName(boards, name) : name;
}

function importedCopy(board: Board, step: Step, names: Board[]): Board {
  const options = copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace);
  const columns: Column[] = (Array.isArray(board.columns) ? board.columns : []).map((column) => ({
    ...column,
    id: newRuntimeId(),
    items: pastedCards(Array.isArray(column.items) ? column.items : [], step.draft.boards, options),
  }));
  const copy: Board = {
    ...board,
    id: newRuntimeId(),
    name: freeBoardName(names, cleanName(board.name)),
    settings: normalizeBoardSettings(board.settings),
    columns,
  };
  if (copy.columns.filter((c) => c.isArchive).length !== 1) assignColumnRoles(copy);
  return copy;
}

function appendImported(step: Step, boards: readonly Board[]): Outcome {
  if (!Array.isArray(boards) || boards.length === 0) return refuse(REASON.missing);
  const first = step.draft.boards.length;
  for (const board of boards) {
    const copy = importedCopy(board, step, step.draft.boards);
    step.draft.insertBoard(step.draft.boards.length, copy);
  }
  const board = step.draft.boards[first]!;
  return done({ focus: { boardIndex: first, columnIndex: firstWorkColumn(board), itemIndex: null, activateBoard: true } });
}

// The map draws the copy like its source: ids pair by position, and the source's signatures let
// a stored layout find the source's arrangement. Kept in memory only; the file never holds it.
function withMapCopySource(source: Board, copy: Board): Board {
  const ids: Record<string, string> = Object.create(null) as Record<string, string>;
  ids[source.id] = copy.id;
  source.columns.forEach((column, c) => {
    const copied = copy.columns[c]!;
    ids[column.id] = copied.id;
    column.items.forEach((item, i) => {
      ids[item.id] = copied.items[i]!.id;
    });
  });
  const mapCopySource: MapCopySource = { ids, identity: identityRecords(documentWalk([source])) };
  return Object.assign(copy, { mapCopySource });
}

function duplicate(step: Step, a: Extract<BoardAction, { type: 'DUPLICATE_BOARD' }>): Outcome {
  const source = step.draft.boards[a.index];
  if (!source) return refuse(REASON.missing);
  const wanted = cleanName(a.name);
  const name =
    wanted !== '' && !step.draft.boards.some((b) => b.name.trim() === wanted)
      ? wanted
      : uniqueBoardName(step.draft.boards, wanted || source.name);
  const options = copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace);
  const copy = withMapCopySource(source, duplicateBoard(source, name, options));
  const index = clampIndex(a.insertIndex ?? a.index + 1, step.draft.boards.length);
  step.draft.insertBoard(index, copy);
  return done({ focus: { boardIndex: index, columnIndex: firstWorkColumn(copy), itemIndex: null, activateBoard: true } });
}

function rename(step: Step, index: number, rawName: string, keepAssetFolder: boolean): Outcome {
  const current = step.draft.boards[index];
  if (!current) return refuse(REASON.missing);
  const name = cleanName(rawName);
  // A heading without text is no board when the file is read again: its cards would be lost.
  if (name === '') return refuse(REASON.emptyName);
  if (name === current.name) return refuse();
  // Settings are stored under the board's name; two boards of one name would lose one board's settings.
  if (step.draft.boards.some((b, i) => i !== index && b.name === name)) return refuse(REASON.nameTaken);
  const board = step.draft.board(index)!;
  const from = board.name;
  board.name = name;
  if (keepAssetFolder) {
    for (let c = 0; c < board.columns.length; c++) {
      const column = board.columns[c]!;
      board.columns[c] = { ...column, items: pinReferencesToKeptFolder(column.items, from, name) };
    }
  }
  return done({ renamedBoard: { from, to: name } });
}

function renameWithAssetRewrite(step: Step, a: Extract<BoardAction, { type: 'RENAME_BOARD_WITH_ASSET_REWRITE' }>): Outcome {
  if ((step.context.documentKey ?? '') !== a.documentKey) return refuse(REASON.changed);
  const index = step.draft.boards.findIndex((b) => b.id === a.boardId);
  const board = step.draft.boards[index];
  if (!board || board.name !== a.oldName) return refuse(REASON.changed);
  const outcome = rename(step, index, a.name, false);
  if (outcome.kind === 'refused') return outcome;
  const { boards } = rewriteBoardFolderReferences(
    step.draft.boards,
    step.context.documentPath ?? '',
    index,
    a.oldName,
    step.draft.boards[index]!.name,
  );
  boards.forEach((rewritten, i) => {
    if (rewritten !== step.draft.boards[i]) step.draft.adoptCards(i, rewritten);
  });
  return outcome;
}

function reorder(step: Step, from: number, to: number): Outcome {
  const boards = step.draft.boards;
  if (!boards[from] || to < 0 || to >= boards.length || from === to) return refuse();
  const [moved] = boards.splice(from, 1);
  boards.splice(to, 0, moved!);
  return done();
}

function updateSettings(step: Step, boardIndex: number, patch: object): Outcome {
  const board = step.draft.board(boardIndex);
  if (!board) return refuse(REASON.missing);
  board.settings = normalizeBoardSettings({ ...board.settings, ...patch });
  assignColumnRoles(board);
  board.settings.columnWidth = {
    default: board.settings.columnWidth.default,
    columns: Object.fromEntries(
      Object.entries(board.settings.columnWidth.columns).filter(([key]) => Number(key) < board.columns.length),
    ),
  };
  step.draft.rereadWidths(board);
  return done();
}

export function applyBoardAction(step: Step, a: BoardAction): Outcome {
  switch (a.type) {
    case 'ADD_BOARD':
      return addBoard(step, a);
    case 'APPEND_IMPORTED_BOARDS':
      return appendImported(step, a.boards);
    case 'DUPLICATE_BOARD':
      return duplicate(step, a);
    case 'RENAME_BOARD':
      return rename(step, a.index, a.name, a.keepAssetFolder === true);
    case 'RENAME_BOARD_WITH_ASSET_REWRITE':
      return renameWithAssetRewrite(step, a);
    case 'DELETE_BOARD': {
      if (!step.draft.boards[a.index]) return refuse(REASON.missing);
      step.draft.removeBoard(a.index);
      const boardIndex = Math.max(0, Math.min(a.index, step.draft.boards.length - 1));
      return done({ focus: { boardIndex, columnIndex: 0, itemIndex: null } });
    }
    case 'REORDER_BOARDS':
      return reorder(step, a.fromIndex, a.toIndex);
    case 'SORT_BOARDS_ALPHA':
      step.draft.boards = sortBoardsAlpha(step.draft.boards);
      return done();
    case 'UPDATE_BOARD_SETTINGS':
      return updateSettings(step, a.boardIndex, a.settings ?? {});
    case 'UPDATE_BOARD_THEME': {
      const board = step.draft.board(a.boardIndex);
      if (!board) return refuse(REASON.missing);
      board.settings.theme = normalizeBoardSettings({ theme: a.theme }).theme;
      return done();
    }
    case 'SET_BOARD_COLUMN_WIDTH_DEFAULT': {
      const board = step.draft.board(a.boardIndex);
      if (!board) return refuse(REASON.missing);
      board.settings.columnWidth = { default: parseColumnWidth(a.preset), columns: {} };
      step.draft.clearWidths(board);
      return done();
    }
    case 'REPLACE_BOARDS_AFTER_ASSET_REWRITE': {
      if (!Array.isArray(a.boards)) return refuse(REASON.missing);
      step.draft.replaceBoards(
        a.boards.map((board) => {
          const copy = copyBoard(board);
          copy.settings = normalizeBoardSettings(board.settings);
          if (copy.columns.filter((c) => c.isArchive).length !== 1) assignColumnRoles(copy);
          return copy;
        }),
      );
      return done();
    }
  }
}
