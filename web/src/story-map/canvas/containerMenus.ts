// The board view's column and board menus as the map's document menu shows them: the same
// builders and actions, with the column's header tools (counts, sorting, export) beside its menu.
import { dispatchBoard, type BoardAction } from '../../board/boardDispatch';
import { buildColumnMenu, columnMenuHandlers, type Translate } from '../../board/columnMenu';
import { buildCountMenu, columnSortable, countModeLocked } from '../../board/columnToolMenus';
import type { ColumnCommandContext } from '../../board/model/columnCommands';
import type { DocumentSession, DocumentWindowState } from '../../document-state';
import { exportColumnMarkdown } from '../../export/quickExport';
import { duplicateBoard, moveBoard, pasteColumnInto, setBoardCountMode, setBoardIncluded } from '../../side-panel/boardActions';
import { boardMenuPage } from '../../side-panel/boardMenu';
import type { MenuPage } from '../../ui';

export function columnMenuOnMap(
  ctx: ColumnCommandContext,
  state: DocumentWindowState,
  session: DocumentSession,
  t: Translate,
  run: (command: string) => void,
): MenuPage {
  const at = { boardIndex: ctx.boardIndex, columnIndex: ctx.columnIndex };
  const dispatch = (action: BoardAction) => dispatchBoard(session, action);
  const board = ctx.board;
  const column = board.columns[ctx.columnIndex]!;
  const page = buildColumnMenu(ctx, t, columnMenuHandlers(run, dispatch, at));
  const tools: MenuPage['sections'][number]['items'] = [
    { id: 'count', label: t('column.tools.countMode'), disabled: countModeLocked(column, ctx.locked), page: buildCountMenu(board, ctx.boardIndex, column, t, dispatch, ctx.locked) },
  ];
  if (!column.isArchive)
    tools.push({ id: 'sort', label: t('column.tools.sort'), disabled: ctx.locked || !columnSortable(column.items), onSelect: () => dispatch({ type: 'SORT_COLUMN_ITEMS', ...at }) });
  tools.push({ id: 'export', label: t('column.tools.export'), onSelect: () => void exportColumnMarkdown(state, board, column.id, t) });
  return { ...page, sections: [...page.sections, { id: 'tools', items: tools }] };
}

export interface BoardMenuRequests {
  rename(): void;
  add(insertIndex: number): void;
  remove(): void;
}

export function boardMenuOnMap(state: DocumentWindowState, index: number, session: DocumentSession, t: Translate, requests: BoardMenuRequests): MenuPage {
  return boardMenuPage(state, index, t, {
    rename: requests.rename,
    pasteColumn: () => void pasteColumnInto(session, index),
    duplicate: (below) => duplicateBoard(session, index, below),
    add: (below) => requests.add(below ? index + 1 : index),
    move: (down) => void moveBoard(session, index, down),
    setIncluded: (field, value) => setBoardIncluded(session, index, field, value),
    setCountMode: (mode) => setBoardCountMode(session, index, mode),
    remove: requests.remove,
  });
}
