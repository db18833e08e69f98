// Sets as a tree: a set is the child of the set whose entries list it. Every operation answers a
// new list of sets (or a refusal) and leaves the given one alone.
import type { SavedSelection, SelectionEntry, SetTint } from '../model/types';
import { MAX_SETS, SET_NAME_MAX } from '../model/ranges';

export const SET_ERRORS = {
  tooMany: 'A document can hold up to 1000 sets.',
  nameTaken: 'A set with this name already exists at this level.',
  nameLength: 'Set names are 1 to 200 characters long.',
  alreadyIn: 'Selected cards are already in this set.',
} as const;

export type SetResult = { ok: true; sets: SavedSelection[]; id?: string } | { ok: false; error: string };

export function entriesOf(set: SavedSelection): SelectionEntry[] {
  return set.entries ?? set.cardIds.map((id) => ({ kind: 'card' as const, id }));
}

function withEntries(set: SavedSelection, entries: SelectionEntry[]): SavedSelection {
  return { ...set, entries, cardIds: entries.filter((e) => e.kind === 'card').map((e) => e.id) };
}

export function parentOf(sets: readonly SavedSelection[], id: string): string | null {
  for (const set of sets) if (entriesOf(set).some((e) => e.kind === 'set' && e.id === id)) return set.id;
  return null;
}

export function rootIds(sets: readonly SavedSelection[]): string[] {
  const children = new Set(sets.flatMap((s) => entriesOf(s).filter((e) => e.kind === 'set').map((e) => e.id)));
  return sets.filter((s) => !children.has(s.id)).map((s) => s.id);
}

function byId(sets: readonly SavedSelection[]): Map<string, SavedSelection> {
  return new Map(sets.map((s) => [s.id, s]));
}

export function descendantSets(sets: readonly SavedSelection[], id: string): Set<string> {
  const map = byId(sets);
  const out = new Set<string>();
  const stack = [id];
  while (stack.length > 0) {
    const set = map.get(stack.pop()!);
    for (const e of set ? entriesOf(set) : []) if (e.kind === 'set' && !out.has(e.id)) {
      out.add(e.id);
      stack.push(e.id);
    }
  }
  return out;
}

/** The cards read from sets, depth first, each once; hidden cards only when asked. */
export function readingCards(sets: readonly SavedSelection[], ids: readonly string[], includeHidden = false): string[] {
  const map = byId(sets);
  const out: string[] = [];
  const yielded = new Set<string>();
  for (const root of ids) {
    const walked = new Set<string>();
    const walk = (id: string) => {
      const set = map.get(id);
      if (!set || walked.has(id)) return;
      walked.add(id);
      for (const e of entriesOf(set)) {
        if (e.kind === 'set') walk(e.id);
        else if ((includeHidden || !e.hidden) && !yielded.has(e.id)) {
          yielded.add(e.id);
          out.push(e.id);
        }
      }
    };
    walk(root);
  }
  return out;
}

/** "Visible / total unique cards, including child sets". */
export function setCounts(sets: readonly SavedSelection[], id: string, exists: (card: string) => boolean): { visible: number; total: number } {
  const all = readingCards(sets, [id], true);
  const shown = new Set(readingCards(sets, [id]));
  return { visible: all.filter((c) => shown.has(c) && exists(c)).length, total: all.length };
}

function cleanName(name: string): string {
  return name.trim();
}

function siblingsOf(sets: readonly SavedSelection[], parent: string | null): SavedSelection[] {
  const map = byId(sets);
  const ids = parent === null ? rootIds(sets) : entriesOf(map.get(parent)!).filter((e) => e.kind === 'set').map((e) => e.id);
  return ids.map((id) => map.get(id)!).filter(Boolean);
}

function nameProblem(sets: readonly SavedSelection[], parent: string | null, name: string, except?: string): string | null {
  const clean = cleanName(name);
  if (clean.length < 1 || clean.length > SET_NAME_MAX) return SET_ERRORS.nameLength;
  const lower = clean.toLowerCase();
  if (siblingsOf(sets, parent).some((s) => s.id !== except && s.name.trim().toLowerCase() === lower)) return SET_ERRORS.nameTaken;
  return null;
}

export function newSetId(): string {
  const random = typeof crypto !== 'undefined' && 'randomUUID' in crypto ? crypto.randomUUID() : `${Date.now()}${Math.random()}`;
  return `set-${random.replace(/[^A-Za-z0-9]/g, '').slice(0, 24)}`;
}

/** "New set…" with the selected cards, or "New child set…" as the last entry of `parent`. */
export function createSet(sets: readonly SavedSelection[], name: string, cardIds: readonly string[], parent: string | null = null, id = newSetId()): SetResult {
  if (sets.length >= MAX_SETS) return { ok: false, error: SET_ERRORS.tooMany };
  const problem = nameProblem(sets, parent, name);
  if (problem) return { ok: false, error: problem };
  const entries: SelectionEntry[] = [...new Set(cardIds)].map((c) => ({ kind: 'card', id: c }));
  const created = withEntries({ id, name: cleanName(name), cardIds: [] }, entries);
  const next = sets.map((s) => (s.id === parent ? withEntries(s, [...entriesOf(s), { kind: 'set', id }]) : s));
  return { ok: true, sets: [...next, created], id };
}

export function renameSet(sets: readonly SavedSelection[], id: string, name: string): SetResult {
  const problem = nameProblem(sets, parentOf(sets, id), name, id);
  if (problem) return { ok: false, error: problem };
  return { ok: true, sets: sets.map((s) => (s.id === id ? { ...s, name: cleanName(name) } : s)) };
}

export function setTint(sets: readonly SavedSelection[], id: string, tint: SetTint | null): SavedSelection[] {
  return sets.map((s) => {
    if (s.id !== id) return s;
    const next = { ...s };
    if (tint) next.tint = tint;
    else delete next.tint;
    return next;
  });
}

/** "Delete set" keeps its child sets at its place; with `branch` the whole branch goes. */
export function deleteSet(sets: readonly SavedSelection[], id: string, branch = false): SavedSelection[] {
  const target = sets.find((s) => s.id === id);
  if (!target) return [...sets];
  const gone = new Set([id, ...(branch ? descendantSets(sets, id) : [])]);
  const children = entriesOf(target).filter((e) => e.kind === 'set');
  const parent = parentOf(sets, id);
  const out: SavedSelection[] = [];
  for (const s of sets) {
    if (gone.has(s.id)) {
      // Roots take the place of a deleted root in the root order.
      if (s.id === id && parent === null && !branch) for (const c of children) out.push(...sets.filter((x) => x.id === c.id));
      continue;
    }
    if (parent === null && !branch && children.some((c) => c.id === s.id)) continue;
    if (s.id === parent) {
      const entries = entriesOf(s).flatMap((e) => (e.kind === 'set' && e.id === id ? (branch ? [] : children) : [e]));
      out.push(withEntries(s, entries));
    } else out.push(s);
  }
  return out;
}

/** "Update from current selection": card entries replaced in selection order, child sets kept in place. */
export function replaceCards(sets: readonly SavedSelection[], id: string, selected: readonly string[]): SavedSelection[] {
  return sets.map((s) => {
    if (s.id !== id) return s;
    const old = entriesOf(s);
    const hidden = new Set(old.filter((e) => e.kind === 'card' && e.hidden).map((e) => e.id));
    const queue = [...new Set(selected)];
    const entries: SelectionEntry[] = [];
    for (const e of old) {
      if (e.kind === 'set') entries.push(e);
      else if (queue.length > 0) entries.push(card(queue.shift()!, hidden));
    }
    for (const rest of queue) entries.push(card(rest, hidden));
    return withEntries(s, entries);
  });
}

function card(id: string, hidden: ReadonlySet<string>): SelectionEntry {
  return hidden.has(id) ? { kind: 'card', id, hidden: true } : { kind: 'card', id };
}

export function addCards(sets: readonly SavedSelection[], id: string, selected: readonly string[]): SetResult {
  const set = sets.find((s) => s.id === id);
  if (!set) return { ok: false, error: SET_ERRORS.alreadyIn };
  const held = new Set(set.cardIds);
  const fresh = [...new Set(selected)].filter((c) => !held.has(c));
  if (fresh.length === 0) return { ok: false, error: SET_ERRORS.alreadyIn };
  return { ok: true, sets: sets.map((s) => (s.id === id ? withEntries(s, [...entriesOf(s), ...fresh.map((c) => ({ kind: 'card' as const, id: c }))]) : s)) };
}

export function removeCard(sets: readonly SavedSelection[], id: string, cardId: string): SavedSelection[] {
  return sets.map((s) => (s.id === id ? withEntries(s, entriesOf(s).filter((e) => !(e.kind === 'card' && e.id === cardId))) : s));
}

export function setCardHidden(sets: readonly SavedSelection[], id: string, cardId: string, hidden: boolean): SavedSelection[] {
  return sets.map((s) =>
    s.id === id ? withEntries(s, entriesOf(s).map((e) => (e.kind === 'card' && e.id === cardId ? (hidden ? { ...e, hidden: true } : { kind: 'card', id: e.id }) : e))) : s,
  );
}
