// The document selection (columns or cards, by id) after the boards changed.
import type { Board } from '../document';

export interface DocumentSelection {
  kind: 'columns' | 'cards';
  ids: string[];
}

/**
 * Keeps what still exists outside archive columns; a selected group card brings its members.
 * Null when nothing is left; the same selection when nothing changed.
 */
export function recomputeDocumentSelection(boards: readonly Board[], selection: DocumentSelection | null): DocumentSelection | null {
  if (!selection || selection.ids.length === 0) return null;
  const wanted = new Set(selection.ids);
  const ids: string[] = [];
  for (const board of boards) {
    for (const column of board.columns) {
      if (column.isArchive) continue;
      if (selection.kind === 'columns') {
        if (wanted.has(column.id)) ids.push(column.id);
        continue;
      }
      for (const card of column.items) {
        if (wanted.has(card.id) || (card.groupId !== null && wanted.has(card.groupId))) ids.push(card.id);
      }
    }
  }
  if (ids.length === 0) return null;
  const same = ids.length === selection.ids.length && ids.every((id) => wanted.has(id));
  return same ? selection : { kind: selection.kind, ids };
}
