// Plan steps that add boards, columns and groups.
import type { Card } from '../../document';
import { boardFolderName } from '../../card-content/folderNames';
import { fail } from '../apply/failure';
import { readAsCard } from '../apply/proseOnly';
import type { PlanCompiler } from './compiler';
import type { PlanStep } from './planTypes';
import { cardTitle, checkName } from './rules';
import type { StepResult } from './stepTypes';

type Step<K extends PlanStep['op']> = Extract<PlanStep, { op: K }>;

const ARCHIVE = 'Archive';
const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export function addBoardStep(c: PlanCompiler, step: Step<'add_board'>): StepResult {
  checkName(step.name);
  step.columns.forEach(checkName);
  const boards = c.doc.boards;
  if (boards.some((b) => sameName(b.name, step.name))) fail('ai.edit.errors.nameTaken');
  const folder = boardFolderName(step.name);
  if (boards.some((b) => boardFolderName(b.name) === folder)) fail('ai.edit.errors.mediaFolderTaken');
  const names = step.columns.filter((n) => !sameName(n, ARCHIVE));
  if (names.length === 0) fail('ai.edit.errors.badStep');
  if (new Set(names.map((n) => n.trim().toLowerCase())).size !== names.length) fail('ai.edit.errors.nameTaken');
  const id = c.options.newId();
  const columns = names.map((name) => ({ id: c.options.newId(), name }));
  return {
    actions: [{ type: 'ADD_BOARD', name: step.name, id, columns, archiveColumnId: c.options.newId() }],
    preview: { label: step.name, columns: names },
    created: [],
    key: { kind: 'board', id },
    commit: () => c.createdBoards.add(id),
  };
}

export function addColumnStep(c: PlanCompiler, step: Step<'add_column'>): StepResult {
  checkName(step.name);
  const boardIndex = c.boardIndex(step.board);
  const board = c.doc.boards[boardIndex]!;
  if (board.columns.some((col) => sameName(col.name, step.name))) fail('ai.edit.errors.nameTaken');
  const archive = board.columns.findIndex((col) => col.isArchive);
  let insertIndex = archive === -1 ? board.columns.length : archive;
  if (step.afterColumn !== undefined) {
    const after = c.column(step.afterColumn, step.board ?? board.name);
    if (after.boardIndex !== boardIndex) fail('ai.edit.errors.unknownColumn');
    insertIndex = after.columnIndex + 1;
    if (archive !== -1 && insertIndex > archive) insertIndex = archive;
  }
  const id = c.options.newId();
  const before = board.columns[insertIndex - 1];
  return {
    actions: [{ type: 'ADD_COLUMN', boardIndex, name: step.name, insertIndex, id }],
    preview: {
      label: step.name,
      to: before
        ? { board: board.name, column: step.name, relation: 'columnAfter', anchor: before.name }
        : { board: board.name, column: step.name, relation: 'columnFirst' },
    },
    key: { kind: 'column', id, boardId: board.id },
  };
}

export function addGroupStep(c: PlanCompiler, step: Step<'add_group'>): StepResult {
  checkName(step.title);
  const place = c.placement(step.placement, null);
  if (place.groupId !== null) {
    const items = c.doc.boards[place.boardIndex]!.columns[place.columnIndex]!.items;
    let end = items.findIndex((i) => i.id === place.groupId) + 1;
    while (end < items.length && items[end]!.groupId === place.groupId) end++;
    if (place.index !== end) fail('ai.edit.errors.groupInGroup');
  }
  const read = readAsCard(step.title, c.settings);
  if (read.tags.length > 0 || read.important > 0 || read.dueDate !== null || read.text.trim() === '') fail('ai.feedback.proseOnly');
  const group: Card = { id: c.options.newId(), text: step.title, important: 0, dueDate: null, tags: [], kind: 'group', groupId: null };
  return {
    actions: [{ type: 'INSERT_ITEM', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.index, item: group }],
    preview: { label: cardTitle(group), to: place.location },
    created: [group.id],
    key: { kind: 'item', id: group.id },
  };
}
