// Copies of cards, columns and boards, and cards carried to another board: new ids, no shared
// link ids, fresh scene ids, and media references that keep naming the same files.
import { newRuntimeId, type Board, type Card, type Column } from '../document';
import { rewriteForBoardChange } from '../card-content/referenceRewrites';
import { cloneBoardSettings } from './columnSettings';
import { documentSceneIds, renewSceneIds, sceneIdsOf } from './playTags';

export interface CopyOptions {
  /** Every scene id in use; receives the new ones. */
  takenSceneIds: Set<string>;
  namespace: string;
}

export function copyOptionsFor(boards: readonly Board[], namespace: string): CopyOptions {
  return { takenSceneIds: documentSceneIds(boards), namespace };
}

/** Duplicates: new ids (members follow their copied group), no link id, fresh scene ids. */
export function duplicateCards(cards: readonly Card[], options: CopyOptions): Card[] {
  const ids = new Map(cards.map((card) => [card.id, newRuntimeId()]));
  const copies = cards.map((card) => {
    const copy: Card = { ...card, id: ids.get(card.id)!, groupId: card.groupId === null ? null : (ids.get(card.groupId) ?? card.groupId) };
    delete copy.linkId;
    return copy;
  });
  return renewSceneIds(copies, options.takenSceneIds, options.namespace);
}

/**
 * Pasted copies: new ids; a link id or scene id another card already uses is not taken over,
 * so links and story connections keep one target.
 */
export function pastedCards(cards: readonly Card[], boards: readonly Board[], options: CopyOptions): Card[] {
  const linkIds = new Set<string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    if (card.linkId) linkIds.add(card.linkId);
  }
  const ids = new Map(cards.map((card) => [card.id, newRuntimeId()]));
  const copies = cards.map((card) => {
    const copy: Card = { ...card, id: ids.get(card.id)!, groupId: card.groupId === null ? null : (ids.get(card.groupId) ?? null) };
    if (copy.linkId && linkIds.has(copy.linkId)) delete copy.linkId;
    else if (copy.linkId) linkIds.add(copy.linkId);
    return copy;
  });
  const collides = copies.some((card) => sceneIdsOf(card).some((id) => options.takenSceneIds.has(id)));
  if (collides) return renewSceneIds(copies, options.takenSceneIds, options.namespace);
  for (const card of copies) for (const id of sceneIdsOf(card)) options.takenSceneIds.add(id);
  return copies;
}

/** Cards as they must read on another board (no change when both boards share a folder). */
export function carryToBoard(cards: readonly Card[], fromBoardName: string, toBoardName: string): Card[] {
  if (fromBoardName === toBoardName) return [...cards];
  return cards.map((card) => {
    const result = rewriteForBoardChange(card.text, fromBoardName, toBoardName);
    return result.changed ? { ...card, text: result.text } : card;
  });
}

export function duplicateColumn(column: Column, name: string, options: CopyOptions): Column {
  return { ...column, id: newRuntimeId(), name, isArchive: false, items: duplicateCards(column.items, options) };
}

/** A deep copy with new ids; its cards' references are pinned to the source board's folder. */
export function duplicateBoard(board: Board, name: string, options: CopyOptions): Board {
  const cards = board.columns.flatMap((column) => column.items);
  const copied = carryToBoard(duplicateCards(cards, options), board.name, name);
  let next = 0;
  const columns = board.columns.map((column) => ({
    ...column,
    id: newRuntimeId(),
    items: copied.slice(next, (next += column.items.length)),
  }));
  const settings = cloneBoardSettings(board.settings);
  return { ...board, id: newRuntimeId(), name, settings, columns };
}
