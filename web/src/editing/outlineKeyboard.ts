// Keyboard moves and duplicates from the outline: boards up and down, columns left and right,
// cards up and down in their column or to the neighbouring column.
import type { Board, Card, DocumentSettings } from '../document';
import type { EditContext, OutlineKeyboardRequest } from './actions';
import { columnEntries, putColumnEntries } from './columnSettings';
import { copyOptionsFor, duplicateBoard, duplicateCards, duplicateColumn } from './copies';
import { blockEnd, columnBlocks, groupRange, withGroup } from './groups';
import { shiftBlocks } from './moveActions';
import { uniqueBoardName, uniqueColumnName } from './names';
import { boardOf, boardsDraft, cardOf, columnOf, comparePlaces, entryClass, type CardPlace, type ColumnPlace } from './outlineLocate';
import type { OutlinePlan } from './outlineMove';

const refused = (reason: 'invalid' | 'changed'): OutlinePlan => ({ ok: false, reason });

/** Swaps each selected entry past its neighbour; adjacent selected entries move together. */
function swapPast<T>(list: T[], selected: (item: T) => boolean, step: -1 | 1, blocked: (item: T) => boolean): boolean {
  let moved = false;
  const stuck = new Set<number>();
  const order = step === -1 ? list.map((_, i) => i) : list.map((_, i) => list.length - 1 - i);
  for (const i of order) {
    if (!selected(list[i]!)) continue;
    const j = i + step;
    const neighbour = list[j];
    if (neighbour === undefined || selected(neighbour) || blocked(neighbour) || stuck.has(j)) {
      stuck.add(i);
      continue;
    }
    [list[i], list[j]] = [neighbour, list[i]!];
    moved = true;
  }
  return moved;
}

function keyboardBoards(boards: Board[], settings: DocumentSettings, request: OutlineKeyboardRequest): OutlinePlan {
  const { direction, duplicate } = request;
  if (direction !== 'up' && direction !== 'down') return refused('invalid');
  const indexes = request.sources.map((s) => boardOf(boards, s));
  if (indexes.some((i) => i === -1)) return refused('changed');
  const ids = new Set(indexes.map((i) => boards[i]!.id));
  if (duplicate) {
    const next = [...boards];
    const options = copyOptionsFor(boards, settings.playMode.namespace);
    const sorted = [...indexes].sort((a, b) => b - a);
    for (const i of sorted) {
      const copy = duplicateBoard(boards[i]!, uniqueBoardName(next, boards[i]!.name), options);
      next.splice(direction === 'up' ? i : i + 1, 0, copy);
    }
    const first = Math.min(...indexes);
    return { ok: true, boards: next, focus: { boardIndex: direction === 'up' ? first : first + 1, columnIndex: 0, itemIndex: null } };
  }
  const next = [...boards];
  if (!swapPast(next, (b) => ids.has(b.id), direction === 'up' ? -1 : 1, () => false)) return refused('invalid');
  return { ok: true, boards: next, focus: { boardIndex: next.findIndex((b) => ids.has(b.id)), columnIndex: 0, itemIndex: null } };
}

function keyboardColumns(boards: Board[], settings: DocumentSettings, request: OutlineKeyboardRequest): OutlinePlan {
  const { direction, duplicate } = request;
  if (direction !== 'left' && direction !== 'right') return refused('invalid');
  const places = request.sources.map((s) => columnOf(boards, s));
  if (places.some((p) => p === null)) return refused('changed');
  const boardIndex = places[0]!.boardIndex;
  if (places.some((p) => p!.boardIndex !== boardIndex)) return refused('invalid');
  const source = boards[boardIndex]!;
  if (places.some((p) => source.columns[p!.columnIndex]!.isArchive)) return refused('invalid');
  const ids = new Set(places.map((p) => source.columns[p!.columnIndex]!.id));
  const draft = boardsDraft(boards, settings);
  const board = draft.board(boardIndex)!;
  if (duplicate) {
    const options = copyOptionsFor(boards, settings.playMode.namespace);
    const sorted = (places as ColumnPlace[]).map((p) => p.columnIndex).sort((a, b) => b - a);
    let focus = board.columns.length;
    for (const i of sorted) {
      const original = board.columns[i]!;
      const copy = duplicateColumn(original, uniqueColumnName(board, original.name), options);
      const at = direction === 'left' ? i : i + 1;
      board.columns.splice(at, 0, copy);
      putColumnEntries(board.settings, copy.name, columnEntries(board.settings, original.name));
      draft.setWidth(board, copy.id, draft.widthOf(board, original.id));
      focus = Math.min(focus, at);
    }
    return { ok: true, boards: draft.commit().boards, focus: { boardIndex, columnIndex: focus, itemIndex: null } };
  }
  const step = direction === 'left' ? -1 : 1;
  if (!swapPast(board.columns, (c) => ids.has(c.id), step, (c) => c.isArchive)) return refused('invalid');
  return {
    ok: true,
    boards: draft.commit().boards,
    focus: { boardIndex, columnIndex: board.columns.findIndex((c) => ids.has(c.id)), itemIndex: null },
  };
}

/** Members of one group, moved inside its run; those at the run's edge step out of the group. */
function moveMembers(items: Card[], chosen: ReadonlySet<string>, groupId: string, up: boolean): boolean {
  const range = groupRange(items, groupId);
  if (!range) return false;
  const [head, end] = range;
  const group = items[head]!;
  const run = items.slice(head + 1, end);
  const ordered = up ? run : [...run].reverse();
  let edge = 0;
  while (edge < ordered.length && chosen.has(ordered[edge]!.id)) edge++;
  const leaving = ordered.slice(0, edge).map((c) => withGroup(c, null));
  const staying = ordered.slice(edge);
  const inner = swapPast(staying, (c) => chosen.has(c.id), -1, () => false);
  if (edge === 0 && !inner) return false;
  const members = up ? staying : [...staying].reverse();
  const block = up ? [...leaving, group, ...members] : [group, ...members, ...[...leaving].reverse()];
  items.splice(head, end - head, ...block);
  return true;
}

/** The chosen cards as blocks in column order: a chosen group brings its members. */
function pickedBlocks(items: readonly Card[], chosen: ReadonlySet<string>): Card[] {
  return items.filter((c) => chosen.has(c.id) || (c.groupId !== null && chosen.has(c.groupId)));
}

function keyboardCards(boards: Board[], settings: DocumentSettings, request: OutlineKeyboardRequest): OutlinePlan {
  const { direction, duplicate } = request;
  const places = request.sources.map((s) => cardOf(boards, s));
  if (places.some((p) => p === null)) return refused('changed');
  const sorted = (places as CardPlace[]).sort(comparePlaces);
  const { boardIndex, columnIndex } = sorted[0]!;
  if (sorted.some((p) => p.boardIndex !== boardIndex || p.columnIndex !== columnIndex)) return refused('invalid');
  const board = boards[boardIndex]!;
  const chosen = new Set(sorted.map((p) => p.card.id));
  const draft = boardsDraft(boards, settings);
  const items = draft.column(boardIndex, columnIndex)!.items;
  const topLevel = sorted.every((p) => p.card.groupId === null || chosen.has(p.card.groupId));
  const groups = new Set(sorted.map((p) => p.card.groupId));
  const focusOn = (b: number, c: number, list: readonly Card[]) => ({ boardIndex: b, columnIndex: c, itemIndex: list.findIndex((card) => chosen.has(card.id)) });

  if (direction === 'left' || direction === 'right') {
    const ring = board.columns.map((c, i) => (c.isArchive ? -1 : i)).filter((i) => i !== -1);
    const here = ring.indexOf(columnIndex);
    if (here === -1 || ring.length < 2) return refused('invalid');
    const to = ring[(here + (direction === 'right' ? 1 : ring.length - 1)) % ring.length]!;
    const picked = pickedBlocks(items, chosen);
    const firstHead = picked[0]!.groupId !== null && !chosen.has(picked[0]!.groupId) ? picked[0]!.groupId : picked[0]!.id;
    const blockIndex = columnBlocks(items).findIndex(([start]) => items[start]!.id === firstHead);
    let cards = picked;
    if (duplicate) cards = duplicateCards(picked, copyOptionsFor(boards, settings.playMode.namespace));
    else items.splice(0, items.length, ...items.filter((c) => !picked.includes(c)));
    const heads = new Set(cards.filter((c) => c.kind === 'group').map((c) => c.id));
    const placed = cards.map((c) => (c.groupId !== null && heads.has(c.groupId) ? c : withGroup(c, null)));
    const target = draft.column(boardIndex, to)!.items;
    const blocks = columnBlocks(target);
    const at = blocks[Math.max(0, blockIndex)]?.[0] ?? target.length;
    target.splice(at, 0, ...placed);
    return { ok: true, boards: draft.commit().boards, focus: { boardIndex, columnIndex: to, itemIndex: at } };
  }

  const up = direction === 'up';
  if (duplicate) {
    const picked = pickedBlocks(items, chosen);
    const copies = duplicateCards(picked, copyOptionsFor(boards, settings.playMode.namespace));
    const first = items.indexOf(picked[0]!);
    const last = items.indexOf(picked[picked.length - 1]!);
    const at = up ? first : picked[picked.length - 1]!.kind === 'group' ? blockEnd(items, last) : last + 1;
    const group = topLevel ? null : items[first]!.groupId;
    items.splice(at, 0, ...copies.map((c) => (c.kind === 'group' || (c.groupId !== null && copies.some((h) => h.id === c.groupId)) ? c : withGroup(c, group))));
    return { ok: true, boards: draft.commit().boards, focus: { boardIndex, columnIndex, itemIndex: at } };
  }
  if (topLevel) {
    const next = shiftBlocks(items, chosen, up ? 'up' : 'down');
    if (!next) return refused('invalid');
    items.splice(0, items.length, ...next);
    return { ok: true, boards: draft.commit().boards, focus: focusOn(boardIndex, columnIndex, items) };
  }
  if (groups.size !== 1 || groups.has(null)) return refused('invalid');
  if (!moveMembers(items, chosen, [...groups][0]!, up)) return refused('invalid');
  return { ok: true, boards: draft.commit().boards, focus: focusOn(boardIndex, columnIndex, items) };
}

export function planOutlineKeyboard(boards: Board[], settings: DocumentSettings, request: OutlineKeyboardRequest, _context: EditContext = {}): OutlinePlan {
  if (!request || !Array.isArray(request.sources) || request.sources.length === 0) return refused('invalid');
  const kind = entryClass(request.sources[0]!);
  if (request.sources.some((s) => entryClass(s) !== kind)) return refused('invalid');
  if (kind === 'board') return keyboardBoards(boards, settings, request);
  if (kind === 'column') return keyboardColumns(boards, settings, request);
  if (kind === 'card') return keyboardCards(boards, settings, request);
  return refused('invalid');
}
