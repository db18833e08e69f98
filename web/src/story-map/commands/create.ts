// New cards the engine writes: scene cards placed by their parent, and the reference
// column that holds definitions.
import { isGroupCard, type Board, type Card } from '../../document';
import { referenceColumnIndex } from '../../story/playBoard';
import { STORY_MESSAGES as M } from './messages';
import { makeStoryNode } from './nodes';
import type { Destination } from './types';
import { findCard, isIncludedBoard, refuse, type StoryWork } from './work';

function isSuitable(board: Board, columnIndex: number): boolean {
  const column = board.columns[columnIndex];
  if (!column || column.isArchive) return false;
  return columnIndex !== referenceColumnIndex(board);
}

function columnWithId(work: StoryWork, id: string) {
  for (let b = 0; b < work.state.boards.length; b++) {
    const c = work.state.boards[b]!.columns.findIndex((column) => column.id === id);
    if (c !== -1) return { boardIndex: b, columnIndex: c };
  }
  return null;
}

function addColumn(work: StoryWork, boardIndex: number, name: string): number {
  const id = `col-${crypto.randomUUID()}`;
  work.apply({ type: 'ADD_COLUMN', boardIndex, name, id });
  return work.state.boards[boardIndex]!.columns.findIndex((column) => column.id === id);
}

function groupRunEnd(items: readonly Card[], groupIndex: number): number {
  const groupId = items[groupIndex]!.id;
  let end = groupIndex + 1;
  while (end < items.length && items[end]!.groupId === groupId) end++;
  return end;
}

export interface SceneOptions {
  parentId?: string | undefined;
  cardType?: string | undefined;
  sameColumn?: boolean;
}

export function createSceneCard(work: StoryWork, text: string, options: SceneOptions = {}): string {
  if (text.trim() === '') refuse(M.blankScene);
  const state = work.state;
  let boardIndex = state.activeBoard;
  let columnIndex = state.focusedColumnIndex;
  let parent: Card | null = null;
  if (options.parentId !== undefined) {
    const card = findCard(state.boards, options.parentId);
    const column = card ? null : columnWithId(work, options.parentId);
    const board = card || column ? -1 : state.boards.findIndex((b) => b.id === options.parentId);
    if (card) ({ boardIndex, columnIndex } = card), (parent = card.card);
    else if (column) ({ boardIndex, columnIndex } = column);
    else if (board !== -1) (boardIndex = board), (columnIndex = 0);
  }
  const board = state.boards[boardIndex];
  if (!board || isIncludedBoard(state, board)) refuse(M.writableSceneBoard);
  let chosen = columnIndex;
  if (options.sameColumn) {
    if (!board!.columns[chosen]) refuse(M.sourceColumnGone);
  } else if (!isSuitable(board!, chosen)) {
    chosen = board!.columns.findIndex((_, i) => isSuitable(board!, i));
    // Adding a column also gives the board its archive column when it has none.
    if (chosen === -1) chosen = addColumn(work, boardIndex, 'Scenes');
  }
  const items = work.state.boards[boardIndex]!.columns[chosen]!.items;
  let groupId: string | null = null;
  let itemIndex = items.length;
  const parentIndex = parent ? items.findIndex((item) => item.id === parent!.id) : -1;
  if (parent && parentIndex !== -1) {
    const groupIndex = isGroupCard(parent) ? parentIndex : parent.groupId ? items.findIndex((item) => item.id === parent!.groupId) : -1;
    if (groupIndex !== -1) {
      groupId = items[groupIndex]!.id;
      itemIndex = groupRunEnd(items, groupIndex);
    }
  }
  const id = work.freshCardId();
  const item: Card = { id, text, important: 0, dueDate: null, tags: [], kind: 'card', groupId, play: true };
  work.apply({ type: 'INSERT_ITEM', boardIndex, columnIndex: chosen, itemIndex, item });
  work.createdIds.push(id);
  work.selectedId = id;
  makeStoryNode(work, id, options.cardType ?? 'scene');
  return id;
}

export function resolveDestination(work: StoryWork, destination: Destination, defaultParent: string | undefined): string {
  if ('id' in destination) {
    work.locate(destination.id);
    return destination.id;
  }
  return createSceneCard(work, destination.text, { parentId: destination.parentId ?? defaultParent, cardType: destination.cardType });
}

/** The board and column where definitions live, made when missing. */
export function referenceColumn(work: StoryWork, boardId?: string): { boardIndex: number; columnIndex: number } {
  const boardIndex = boardId !== undefined ? work.state.boards.findIndex((b) => b.id === boardId) : work.state.activeBoard;
  const board = work.state.boards[boardIndex];
  if (!board || isIncludedBoard(work.state, board)) refuse(M.writableDefinitionBoard);
  const existing = referenceColumnIndex(board!);
  if (existing !== -1) return { boardIndex, columnIndex: existing };
  const names = new Set(board!.columns.map((column) => column.name.trim()));
  let name = 'Story library';
  for (let n = 2; names.has(name); n++) name = `Story library ${n}`;
  const columnIndex = addColumn(work, boardIndex, name);
  const added = work.state.boards[boardIndex]!.columns[columnIndex]!.name;
  work.apply({ type: 'UPDATE_BOARD_SETTINGS', boardIndex, settings: { refColumnName: added } });
  return { boardIndex, columnIndex: work.state.boards[boardIndex]!.columns.findIndex((c) => c.name === added) };
}

export function insertAtEnd(work: StoryWork, place: { boardIndex: number; columnIndex: number }, text: string, tags: string[]): string {
  const id = work.freshCardId();
  const itemIndex = work.state.boards[place.boardIndex]!.columns[place.columnIndex]!.items.length;
  work.apply({ type: 'INSERT_ITEM', ...place, itemIndex, item: { id, text, tags, kind: 'card', groupId: null, important: 0, dueDate: null } });
  work.createdIds.push(id);
  return id;
}
