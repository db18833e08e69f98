// The card selection of the window as cards read it.

export interface CardSelection {
  boardIndex: number;
  columnIndex: number;
  itemIds: Set<string>;
  touchMode: boolean;
}

function idsOf(value: unknown): Set<string> | null {
  if (value instanceof Set) return new Set([...value].filter((v): v is string => typeof v === 'string'));
  if (Array.isArray(value)) return new Set(value.filter((v): v is string => typeof v === 'string'));
  return null;
}

/** The selection record, whatever collection it keeps its ids in; null when there is none. */
export function readSelection(selection: unknown): CardSelection | null {
  if (typeof selection !== 'object' || selection === null) return null;
  const s = selection as Record<string, unknown>;
  const ids = idsOf(s.itemIds);
  if (!ids || typeof s.boardIndex !== 'number' || typeof s.columnIndex !== 'number') return null;
  return { boardIndex: s.boardIndex, columnIndex: s.columnIndex, itemIds: ids, touchMode: s.touchMode === true };
}

/** The selected ids of the card's column when the card is one of several selected there. */
export function selectionIncluding(selection: CardSelection | null, boardIndex: number, columnIndex: number, itemId: string): string[] | null {
  if (!selection || selection.boardIndex !== boardIndex || selection.columnIndex !== columnIndex) return null;
  if (!selection.itemIds.has(itemId) || selection.itemIds.size < 2) return null;
  return [...selection.itemIds];
}
