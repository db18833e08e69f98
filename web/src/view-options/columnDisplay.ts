// How one column shows when a view other than the board sets its display (the composition's
// Zen display): its cards' view options, read options, default format and counts. Cards, counts
// and the read body ask here first and fall back to the document's settings.
import { createContext, useContext } from 'react';
import type { CardSyntax, CardViewOptions, CountMode, CountScope, ReadViewOptions } from '../document';

export interface ColumnDisplay {
  columnId: string;
  cards: CardViewOptions;
  read: ReadViewOptions;
  /** The format of cards without their own; undefined leaves the column's. */
  syntax?: CardSyntax;
  countMode?: CountMode;
  countScope?: CountScope;
}

const ColumnDisplayContext = createContext<ColumnDisplay | null>(null);

export const ColumnDisplayProvider = ColumnDisplayContext.Provider;

/** The display set for this column, or null when it shows as the document says. */
export function useColumnDisplay(columnId: string | null | undefined): ColumnDisplay | null {
  const display = useContext(ColumnDisplayContext);
  return display && columnId != null && display.columnId === columnId ? display : null;
}
