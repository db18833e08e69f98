// The column's display in composition: the document's options with the board's Zen display
// over them. The same object while neither changes, so cards are not drawn again per keystroke.
import { useMemo } from 'react';
import type { Board, Column } from '../document';
import type { DocumentWindowState } from '../document-state';
import type { ColumnDisplay } from '../view-options/columnDisplay';
import { columnCardViewOverrides } from '../view-options/options';
import type { ZenDisplay } from './zenDisplay';

export function useZenColumnDisplay(state: DocumentWindowState, board: Board | undefined, column: Column | undefined, zen: ZenDisplay): ColumnDisplay | null {
  const columnId = column?.id ?? null;
  const cardOverrides = board && column ? columnCardViewOverrides(board, column) : null;
  const documentCards = state.settings.cardViewOptions;
  const boardRead = state.readView.boardOptions;
  const columnRead = columnId === null ? undefined : state.readView.columnOptions[columnId];
  return useMemo(() => {
    if (columnId === null) return null;
    return {
      columnId,
      cards: { ...documentCards, ...cardOverrides, ...zen.cards },
      // As the read view shows the column: the board's read options with the column's over them.
      read: { ...boardRead, ...columnRead, ...zen.read },
      syntax: zen.defaultSyntax,
      countMode: zen.countMode,
      countScope: zen.countScope,
    };
  }, [columnId, documentCards, cardOverrides, boardRead, columnRead, zen]);
}
