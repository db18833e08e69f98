// The rows of the Sets panel and moving them: cards between sets, sets within the tree.
import type { SavedSelection, SelectionEntry } from '../model/types';
import { descendantSets, entriesOf, parentOf, rootIds } from './setTree';

export interface SetRow {
  kind: 'set' | 'card';
  id: string;
  parent: string | null;
  depth: number;
}

export function rowKey(row: Pick<SetRow, 'kind' | 'id' | 'parent'>): string {
  return JSON.stringify([row.parent, row.kind, row.id]);
}

/** Depth first from the roots; entries show while their set is expanded or a search is on. */
export function treeRows(sets: readonly SavedSelection[], expanded: ReadonlySet<string>, search: string, titleOf: (card: string) => string): SetRow[] {
  const map = new Map(sets.map((s) => [s.id, s]));
  const query = search.trim().toLowerCase();
  const all: SetRow[] = [];
  const walk = (id: string, parent: string | null, depth: number, seen: Set<string>) => {
    const set = map.get(id);
    if (!set || seen.has(id)) return;
    seen.add(id);
    all.push({ kind: 'set', id, parent, depth });
    if (!query && !expanded.has(id)) return;
    for (const e of entriesOf(set)) {
      if (e.kind === 'set') walk(e.id, id, depth + 1, seen);
      else all.push({ kind: 'card', id: e.id, parent: id, depth: depth + 1 });
    }
  };
  const seen = new Set<string>();
  for (const id of rootIds(sets)) walk(id, null, 0, seen);
  if (!query) return all;
  const matches = (row: SetRow) => (row.kind === 'set' ? (map.get(row.id)?.name ?? '') : titleOf(row.id)).toLowerCase().includes(query);
  const keep = new Set<number>();
  const stack: { index: number; depth: number; match: boolean }[] = [];
  all.forEach((row, index) => {
    while (stack.length > 0 && stack[stack.length - 1]!.depth >= row.depth) stack.pop();
    const underMatch = stack.some((s) => s.match && all[s.index]!.kind === 'set');
    const match = matches(row);
    if (match || underMatch) {
      keep.add(index);
      for (const s of stack) keep.add(s.index);
    }
    if (row.kind === 'set') stack.push({ index, depth: row.depth, match });
  });
  return all.filter((_, i) => keep.has(i));
}

export function canMoveRow(sets: readonly SavedSelection[], row: Pick<SetRow, 'kind' | 'id' | 'parent'>, dest: string | null): boolean {
  const map = new Map(sets.map((s) => [s.id, s]));
  if (dest !== null && !map.has(dest)) return false;
  if (row.kind === 'card') {
    if (dest === null || row.parent === null) return false;
    const own = map.get(row.parent);
    if (!own || !entriesOf(own).some((e) => e.kind === 'card' && e.id === row.id)) return false;
    return dest === row.parent || !map.get(dest)!.cardIds.includes(row.id);
  }
  if (!map.has(row.id) || parentOf(sets, row.id) !== row.parent) return false;
  return dest !== row.id && !(dest !== null && descendantSets(sets, row.id).has(dest));
}

export interface MoveOutcome {
  sets: SavedSelection[];
  stayedCards: number;
  stayedSets: number;
}

/** Moves rows to `dest` (null: the top level, sets only) before the entry at `index`. */
export function moveRows(sets: readonly SavedSelection[], rows: readonly SetRow[], dest: string | null, index: number): MoveOutcome {
  const order = treeRows(sets, new Set(sets.map((s) => s.id)), '', () => '').map(rowKey);
  const sorted = [...rows].sort((a, b) => order.indexOf(rowKey(a)) - order.indexOf(rowKey(b)));
  const movedSets = new Set(sorted.filter((r) => r.kind === 'set').map((r) => r.id));
  const underMoved = (row: SetRow) => {
    for (let at = row.parent; at !== null; at = parentOf(sets, at)) if (movedSets.has(at)) return true;
    return false;
  };
  let stayedCards = 0;
  let stayedSets = 0;
  const moving: SetRow[] = [];
  const taken = new Set<string>();
  for (const row of sorted) {
    if (underMoved(row)) continue;
    const allowed = canMoveRow(sets, row, dest) && !(row.kind === 'card' && taken.has(row.id));
    if (!allowed) {
      if (row.kind === 'card') stayedCards++;
      else stayedSets++;
      continue;
    }
    if (row.kind === 'card') taken.add(row.id);
    moving.push(row);
  }
  if (moving.length === 0) return { sets: [...sets], stayedCards, stayedSets };
  const destEntries = dest === null ? rootIds(sets).map((id) => ({ kind: 'set' as const, id })) : entriesOf(sets.find((s) => s.id === dest)!);
  const before = destEntries.slice(0, index).filter((e) => moving.some((m) => m.kind === e.kind && m.id === e.id && m.parent === dest)).length;
  const at = Math.max(0, index - before);
  const movingEntry = (m: SetRow): SelectionEntry => {
    if (m.kind === 'set') return { kind: 'set', id: m.id };
    const own = sets.find((s) => s.id === m.parent)!;
    const entry = entriesOf(own).find((e) => e.kind === 'card' && e.id === m.id)!;
    return entry;
  };
  const isMoving = (parent: string | null, e: SelectionEntry) => moving.some((m) => m.kind === e.kind && m.id === e.id && m.parent === parent);
  const inserted = moving.map(movingEntry);
  let next = sets.map((s) => {
    const entries = entriesOf(s).filter((e) => !isMoving(s.id, e));
    return entries.length === entriesOf(s).length ? s : { ...s, entries, cardIds: entries.filter((e) => e.kind === 'card').map((e) => e.id) };
  });
  if (dest !== null) {
    next = next.map((s) => {
      if (s.id !== dest) return s;
      const entries = [...entriesOf(s)];
      entries.splice(Math.min(at, entries.length), 0, ...inserted);
      return { ...s, entries, cardIds: entries.filter((e) => e.kind === 'card').map((e) => e.id) };
    });
    return { sets: next, stayedCards, stayedSets };
  }
  // At the top level the moved sets take their place in the root order.
  const roots = rootIds(next).filter((id) => !inserted.some((e) => e.id === id));
  roots.splice(Math.min(at, roots.length), 0, ...inserted.map((e) => e.id));
  const rank = new Map(roots.map((id, i) => [id, i]));
  const rootsSorted = next.filter((s) => rank.has(s.id)).sort((a, b) => rank.get(a.id)! - rank.get(b.id)!);
  let r = 0;
  next = next.map((s) => (rank.has(s.id) ? rootsSorted[r++]! : s));
  return { sets: next, stayedCards, stayedSets };
}
