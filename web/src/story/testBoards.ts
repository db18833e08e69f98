// Small boards for the story tests, built directly so each card's id is known.
import { createDefaultBoardSettings, type Board, type BoardSettings, type Card, type Column } from '../document';

export function card(id: string, text: string, tags: string[] = [], extra: Partial<Card> = {}): Card {
  return { id, text, important: 0, dueDate: null, tags, kind: 'card', groupId: null, ...extra };
}

export function column(id: string, name: string, items: Card[], extra: Partial<Column> = {}): Column {
  return { id, name, isArchive: false, items, tint: null, ...extra };
}

export function board(id: string, name: string, columns: Column[], settings: Partial<BoardSettings> = {}): Board {
  return { id, name, settings: { ...createDefaultBoardSettings(), ...settings }, columns };
}
