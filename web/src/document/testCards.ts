// Builders for cards, columns and boards in tests.
import { createDefaultBoardSettings } from './boardSettingsModel';
import type { Board, Card, Column } from './model';

let counter = 0;
const nextId = (prefix: string) => `${prefix}-${++counter}`;

export function makeCard(fields: Partial<Card> = {}): Card {
  return {
    id: nextId('card'),
    text: '',
    important: 0,
    dueDate: null,
    tags: [],
    kind: 'card',
    groupId: null,
    ...fields,
  };
}

export function makeColumn(name: string, items: Card[] = [], fields: Partial<Column> = {}): Column {
  return { id: nextId('column'), name, isArchive: false, items, tint: null, ...fields };
}

export function makeBoard(name: string, columns: Column[] = []): Board {
  return { id: nextId('board'), name, settings: createDefaultBoardSettings(), columns };
}

/** A card without its runtime id, for comparing what was written with what was read. */
export function withoutIds(card: Card): Omit<Card, 'id'> & { groupId: string | null } {
  const { id: _id, ...rest } = card;
  return { ...rest, groupId: card.groupId === null ? null : 'member' };
}
