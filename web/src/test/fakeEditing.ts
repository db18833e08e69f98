// Two card edits standing in for the editing module, so tests of the window state see exactly what
// the state does with an applied or refused edit.
import type { Board, BoardDocument, Card } from '../document';
import type { ApplyResult, DocumentEditAction } from '../editing';

let counter = 0;

function withColumnItems(
  boards: Board[],
  boardIndex: number,
  columnIndex: number,
  change: (items: Card[]) => Card[] | null,
): Board[] | null {
  const column = boards[boardIndex]?.columns[columnIndex];
  if (!column) return null;
  const items = change(column.items);
  if (!items) return null;
  return boards.map((board, b) =>
    b !== boardIndex
      ? board
      : { ...board, columns: board.columns.map((c, i) => (i === columnIndex ? { ...c, items } : c)) },
  );
}

export function fakeApplyDocumentAction(document: BoardDocument, action: DocumentEditAction): ApplyResult {
  let boards: Board[] | null = null;
  if (action.type === 'ADD_ITEM') {
    boards = withColumnItems(document.boards, action.boardIndex, action.columnIndex, (items) => [
      ...items,
      { id: `added-${++counter}`, text: action.text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null },
    ]);
  } else if (action.type === 'EDIT_ITEM') {
    boards = withColumnItems(document.boards, action.boardIndex, action.columnIndex, (items) => {
      if (!items[action.itemIndex]) return null;
      return items.map((card, i) => (i === action.itemIndex ? { ...card, ...action.item } : card));
    });
  }
  if (!boards) return { document, applied: false, reason: 'changed' };
  return { document: { ...document, boards }, applied: true };
}
