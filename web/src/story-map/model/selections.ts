// Saved selections (sets): their defensive reading and the cleaning of the set tree.
import { isRecord, isValidId } from './ids';
import { MAX_LIST, MAX_SETS, SET_NAME_MAX } from './ranges';
import { SET_TINTS, type SavedSelection, type SelectionEntry, type SetTint } from './types';

function readEntries(value: unknown): SelectionEntry[] {
  const out: SelectionEntry[] = [];
  if (!Array.isArray(value)) return out;
  for (const raw of value.slice(0, MAX_LIST)) {
    if (!isRecord(raw) || !isValidId(raw.id)) continue;
    if (raw.kind === 'set') out.push({ kind: 'set', id: raw.id });
    else if (raw.kind === 'card') out.push(raw.hidden === true ? { kind: 'card', id: raw.id, hidden: true } : { kind: 'card', id: raw.id });
  }
  return out;
}

export function readSelections(value: unknown): SavedSelection[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const sets: SavedSelection[] = [];
  for (const raw of value.slice(0, MAX_SETS)) {
    if (!isRecord(raw) || !isValidId(raw.id) || seen.has(raw.id)) continue;
    if (typeof raw.name !== 'string') continue;
    const name = raw.name.trim();
    if (name === '' || name.length > SET_NAME_MAX || !Array.isArray(raw.cardIds)) continue;
    seen.add(raw.id);
    const cardIds = [...new Set((raw.cardIds as unknown[]).slice(0, MAX_LIST).filter(isValidId))];
    const set: SavedSelection = { id: raw.id, name, cardIds };
    if (typeof raw.tint === 'string') {
      const tint = raw.tint.trim().toLowerCase();
      if ((SET_TINTS as readonly string[]).includes(tint)) set.tint = tint as SetTint;
    }
    if (raw.entries !== undefined) set.entries = readEntries(raw.entries);
    sets.push(set);
  }
  return cleanSetTree(sets);
}

/**
 * Within a set a card appears once; a set entry names an existing set, each set is the child of
 * one set only (the first claim wins) and no set contains itself through its descendants.
 */
export function cleanSetTree(sets: readonly SavedSelection[]): SavedSelection[] {
  const ids = new Set(sets.map((s) => s.id));
  const parentOf = new Map<string, string>();
  const isAncestorOrSelf = (candidate: string, of: string): boolean => {
    for (let at: string | undefined = of; at !== undefined; at = parentOf.get(at)) if (at === candidate) return true;
    return false;
  };
  return sets.map((set) => {
    if (!set.entries) return { ...set, cardIds: [...new Set(set.cardIds)] };
    const cards = new Set<string>();
    const entries: SelectionEntry[] = [];
    for (const entry of set.entries) {
      if (entry.kind === 'card') {
        if (cards.has(entry.id)) continue;
        cards.add(entry.id);
        entries.push(entry);
      } else {
        if (!ids.has(entry.id) || parentOf.has(entry.id) || isAncestorOrSelf(entry.id, set.id)) continue;
        parentOf.set(entry.id, set.id);
        entries.push(entry);
      }
    }
    return { ...set, entries, cardIds: [...cards] };
  });
}

/** Every card id any set refers to. */
export function selectionCardIds(sets: readonly SavedSelection[] | undefined): Set<string> {
  const out = new Set<string>();
  for (const set of sets ?? []) for (const id of set.cardIds) out.add(id);
  return out;
}
