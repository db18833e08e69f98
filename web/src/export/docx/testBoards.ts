// Boards for the Word export's tests, built directly so each test states only what it needs.
import { createDefaultBoardSettings, type Board, type BoardSettings, type Card, type Column } from '../../document';

let ids = 0;
const id = () => `t${++ids}`;

export function card(text: string, extra: Partial<Card> = {}): Card {
  return { id: id(), text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...extra };
}

export function column(name: string, items: Card[], extra: Partial<Column> = {}): Column {
  return { id: id(), name, isArchive: false, items, tint: null, ...extra };
}

export function board(name: string, columns: Column[], settings: Partial<BoardSettings> = {}): Board {
  return { id: id(), name, settings: { ...createDefaultBoardSettings(), ...settings }, columns };
}
