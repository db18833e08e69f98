// The outline's general move and delete: boards, columns, card blocks and sections, with the
// reasons a move is refused.
import { resolveCardSyntax, type Board, type Card, type DocumentSettings } from '../document';
import type { EditContext, EditFocus, OutlineEntry, OutlineMoveRequest, OutlinePlacement, OutlineRefusal } from './actions';
import { attachColumn, detachColumn, insertionBeforeArchive } from './columnActions';
import { carryToBoard } from './copies';
import { blockEnd, groupRange, takeBlocks } from './groups';
import { boardOf, boardsDraft, cardOf, columnOf, comparePlaces, entryClass, type CardPlace, type ColumnPlace } from './outlineLocate';
import { planSectionMove } from './sectionMove';

export type OutlinePlan = { ok: true; boards: Board[]; focus: EditFocus | null } | { ok: false; reason: OutlineRefusal };

const refused = (reason: OutlineRefusal): OutlinePlan => ({ ok: false, reason });

/** Null when the move may be made; otherwise why not. */
function checkMove(boards: readonly Board[], sources: readonly OutlineEntry[], target: OutlineEntry, placement: OutlinePlacement): OutlineRefusal | null {
  if (sources.length === 0) return 'invalid';
  const kind = entryClass(sources[0]!);
  if (sources.some((s) => entryClass(s) !== kind)) return 'invalid';
  const targetClass = entryClass(target);
  switch (kind) {
    case 'board': {
      if (sources.length !== 1 || targetClass !== 'board' || placement === 'inside') return 'invalid';
      if (boardOf(boards, sources[0]!) === -1 || boardOf(boards, target) === -1) return 'changed';
      return sources[0]!.boardId === target.boardId ? 'invalid' : null;
    }
    case 'column': {
      const places = sources.map((s) => columnOf(boards, s));
      if (places.some((p) => p === null)) return 'changed';
      if (places.some((p) => boards[p!.boardIndex]!.columns[p!.columnIndex]!.isArchive)) return 'invalid';
      if (targetClass === 'board') {
        if (placement !== 'inside') return 'invalid';
        const at = boardOf(boards, target);
        return at === -1 ? 'changed' : columnNameClash(boards, places as ColumnPlace[], at);
      }
      if (targetClass !== 'column' || placement === 'inside') return 'invalid';
      const at = columnOf(boards, target);
      if (!at) return 'changed';
      if (sources.some((s) => s.columnId === target.columnId)) return 'invalid';
      if (boards[at.boardIndex]!.columns[at.columnIndex]!.isArchive && placement === 'after') return 'invalid';
      return columnNameClash(boards, places as ColumnPlace[], at.boardIndex);
    }
    case 'section': {
      if (sources.length !== 1) return 'invalid';
      if (targetClass === 'card') return placement === 'inside' ? null : 'invalid';
      if (target.kind === 'heading') return placement === 'inside' ? 'invalid' : null;
      return target.kind === 'storyGroup' ? null : 'invalid';
    }
    case 'card': {
      const places = sources.map((s) => cardOf(boards, s));
      if (places.some((p) => p === null)) return 'changed';
      const movesGroup = places.some((p) => p!.card.kind === 'group');
      const movedIds = new Set(places.map((p) => p!.card.id));
      if (targetClass === 'column') {
        if (placement !== 'inside') return 'invalid';
        return columnOf(boards, target) ? null : 'changed';
      }
      if (targetClass !== 'card') return 'invalid';
      const at = cardOf(boards, target);
      if (!at) return 'changed';
      // A block never moves relative to itself or to its own members.
      if (movedIds.has(at.card.id) || (at.card.groupId !== null && movedIds.has(at.card.groupId))) return 'invalid';
      if (placement === 'inside') return at.card.kind === 'group' && !movesGroup ? null : 'invalid';
      if (movesGroup && landingGroup(boards, at, placement, movedIds) !== null) return 'invalid';
      return null;
    }
  }
}

/** A column coming from another board may not bring a name the target board has (in any case). */
function columnNameClash(boards: readonly Board[], places: readonly ColumnPlace[], targetBoard: number): OutlineRefusal | null {
  const movedIds = new Set(places.map((p) => boards[p.boardIndex]!.columns[p.columnIndex]!.id));
  const names = new Set(boards[targetBoard]!.columns.filter((c) => !movedIds.has(c.id)).map((c) => c.name.trim().toLowerCase()));
  for (const p of places) {
    if (p.boardIndex === targetBoard) continue;
    const name = boards[p.boardIndex]!.columns[p.columnIndex]!.name.trim().toLowerCase();
    if (names.has(name)) return 'columnName';
    names.add(name);
  }
  return null;
}

/** The group a card dropped before or after the target joins: that of the card it lands before. */
function landingGroup(boards: readonly Board[], at: CardPlace, placement: OutlinePlacement, moved: ReadonlySet<string>): string | null {
  if (placement === 'before') return at.card.groupId;
  const items = boards[at.boardIndex]!.columns[at.columnIndex]!.items.filter((c) => !moved.has(c.id) && !(c.groupId !== null && moved.has(c.groupId)));
  const index = items.indexOf(at.card);
  const next = items[at.card.kind === 'group' ? blockEnd(items, index) : index + 1];
  return next?.groupId ?? null;
}

/** Whether the outline may offer the placement for these sources (sections: by kind only). */
export function canPlaceOutline(boards: readonly Board[], sources: readonly OutlineEntry[], target: OutlineEntry, placement: OutlinePlacement): boolean {
  return checkMove(boards, sources, target, placement) === null;
}

function moveBoard(boards: Board[], request: OutlineMoveRequest): OutlinePlan {
  const from = boardOf(boards, request.sources[0]!);
  const next = [...boards];
  const [moved] = next.splice(from, 1);
  const target = next.findIndex((b) => b.id === request.target.boardId);
  const at = request.placement === 'before' ? target : target + 1;
  next.splice(at, 0, moved!);
  return { ok: true, boards: next, focus: { boardIndex: at, columnIndex: 0, itemIndex: null } };
}

function moveColumns(boards: Board[], settings: DocumentSettings, request: OutlineMoveRequest): OutlinePlan {
  const { target, placement } = request;
  const targetBoard = boardOf(boards, target);
  const places = request.sources.map((s) => columnOf(boards, s)!).sort(comparePlaces);
  const draft = boardsDraft(boards, settings);
  const detached = [...places].reverse().map((p) => detachColumn(draft, p.boardIndex, p.columnIndex)).reverse();
  const board = draft.board(targetBoard)!;
  let at: number;
  if (placement === 'inside') at = insertionBeforeArchive(board, undefined);
  else {
    const index = board.columns.findIndex((c) => c.id === target.columnId);
    at = insertionBeforeArchive(board, placement === 'before' ? index : index + 1);
  }
  detached.forEach((d, k) => attachColumn(draft, targetBoard, at + k, d, d.column.name));
  return { ok: true, boards: draft.commit().boards, focus: { boardIndex: targetBoard, columnIndex: at, itemIndex: null } };
}

function columnDefault(board: Board, columnName: string, settings: DocumentSettings) {
  return resolveCardSyntax({}, { name: columnName }, board, settings);
}

function moveCards(boards: Board[], settings: DocumentSettings, request: OutlineMoveRequest): OutlinePlan {
  const { target, placement } = request;
  const places = request.sources.map((s) => cardOf(boards, s)!).sort(comparePlaces);
  const ids = new Set(places.filter((p) => p.card.groupId === null || !places.some((q) => q.card.id === p.card.groupId)).map((p) => p.card.id));
  const draft = boardsDraft(boards, settings);
  const targetColumn: ColumnPlace = target.kind === 'column' ? columnOf(boards, target)! : cardOf(boards, target)!;
  const toBoard = boards[targetColumn.boardIndex]!;
  const toColumnName = toBoard.columns[targetColumn.columnIndex]!.name;
  const moving: Card[] = [];
  const columns = [...new Set(places.map((p) => `${p.boardIndex}:${p.columnIndex}`))];
  for (const key of columns) {
    const [b, c] = key.split(':').map(Number) as [number, number];
    const fromBoard = boards[b]!;
    const fromColumnName = fromBoard.columns[c]!.name;
    const taken = takeBlocks(draft.column(b, c)!.items, ids).map((card) => {
      const before = columnDefault(fromBoard, fromColumnName, settings);
      // A card that followed its column's syntax keeps that syntax where the default differs.
      if (card.syntax === undefined && before !== columnDefault(toBoard, toColumnName, settings)) return { ...card, syntax: before };
      return card;
    });
    moving.push(...carryToBoard(taken, fromBoard.name, toBoard.name));
  }
  const items = draft.column(targetColumn.boardIndex, targetColumn.columnIndex)!.items;
  let at: number;
  let group: string | null;
  if (target.kind === 'column') {
    at = items.length;
    group = null;
  } else {
    const index = items.findIndex((c) => c.id === target.itemId);
    const head = items[index]!;
    if (placement === 'inside') {
      at = groupRange(items, head.id)![1];
      group = head.id;
    } else if (placement === 'before') {
      at = index;
      group = head.groupId;
    } else {
      at = head.kind === 'group' ? blockEnd(items, index) : index + 1;
      group = items[at]?.groupId ?? null;
    }
  }
  const heads = new Set(moving.filter((c) => c.kind === 'group').map((c) => c.id));
  items.splice(at, 0, ...moving.map((c) => (c.kind === 'group' || (c.groupId !== null && heads.has(c.groupId)) ? c : { ...c, groupId: group })));
  return { ok: true, boards: draft.commit().boards, focus: { boardIndex: targetColumn.boardIndex, columnIndex: targetColumn.columnIndex, itemIndex: at } };
}

export function planOutlineMove(boards: Board[], settings: DocumentSettings, request: OutlineMoveRequest, _context: EditContext = {}): OutlinePlan {
  if (!request || !Array.isArray(request.sources) || !request.target) return refused('invalid');
  const problem = checkMove(boards, request.sources, request.target, request.placement);
  if (problem) return refused(problem);
  switch (entryClass(request.sources[0]!)) {
    case 'board':
      return moveBoard(boards, request);
    case 'column':
      return moveColumns(boards, settings, request);
    case 'section':
      return planSectionMove(boards, settings, request);
    case 'card':
      return moveCards(boards, settings, request);
  }
}

/** Deletes columns (never the archive) or card blocks, from the last to the first. */
export function planOutlineDelete(boards: Board[], sources: readonly OutlineEntry[], settings?: DocumentSettings): OutlinePlan {
  if (!Array.isArray(sources) || sources.length === 0) return refused('invalid');
  const kind = entryClass(sources[0]!);
  if (sources.some((s) => entryClass(s) !== kind) || (kind !== 'column' && kind !== 'card')) return refused('invalid');
  const draft = boardsDraft(boards, settings ?? ({} as DocumentSettings));
  if (kind === 'column') {
    const places = sources.map((s) => columnOf(boards, s));
    if (places.some((p) => p === null)) return refused('changed');
    if (places.some((p) => boards[p!.boardIndex]!.columns[p!.columnIndex]!.isArchive)) return refused('invalid');
    const sorted = (places as ColumnPlace[]).sort(comparePlaces).reverse();
    for (const p of sorted) detachColumn(draft, p.boardIndex, p.columnIndex);
    const first = sorted[sorted.length - 1]!;
    const left = draft.boards[first.boardIndex]!.columns.length;
    return { ok: true, boards: draft.commit().boards, focus: { boardIndex: first.boardIndex, columnIndex: Math.max(0, Math.min(first.columnIndex, left - 1)), itemIndex: null } };
  }
  const places = sources.map((s) => cardOf(boards, s));
  if (places.some((p) => p === null)) return refused('changed');
  const sorted = (places as CardPlace[]).sort(comparePlaces).reverse();
  for (const p of sorted) {
    const items = draft.column(p.boardIndex, p.columnIndex)!.items;
    const index = items.findIndex((c) => c.id === p.card.id);
    if (index !== -1) items.splice(index, blockEnd(items, index) - index);
  }
  const first = sorted[sorted.length - 1]!;
  const left = draft.boards[first.boardIndex]!.columns[first.columnIndex]!.items.length;
  return {
    ok: true,
    boards: draft.commit().boards,
    focus: { boardIndex: first.boardIndex, columnIndex: first.columnIndex, itemIndex: left === 0 ? null : Math.min(first.itemIndex, left - 1) },
  };
}
