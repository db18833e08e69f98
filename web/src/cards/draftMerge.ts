// The three-way merge of an open card draft with a change made to the card underneath it: the
// card at edit start is the base, the draft is "mine", the card as it is now is "theirs".
import type { CardFields } from '../document';
import { tagSlot } from './tagSlots';

export type MergeField = Exclude<keyof CardFields, 'tags' | 'groupId'>;

const FIELDS: readonly MergeField[] = [
  'text', 'important', 'dueDate', 'kind', 'metadataGap', 'collapsed', 'contentCollapsed', 'tint', 'blur', 'syntax',
  'linkId', 'countView', 'play', 'comment', 'lineComments',
];

export interface DraftMerge {
  merged: CardFields;
  /** Fields changed on both sides to different values, and tag slots as `tag:<slot>`. */
  conflicts: string[];
}

export type ConflictChoice = 'mine' | 'theirs';

function same(a: unknown, b: unknown): boolean {
  return JSON.stringify(a ?? null) === JSON.stringify(b ?? null);
}

type Slots = Map<string, string[]>;

function slotsOf(tags: readonly string[], namespace: string): Slots {
  const slots: Slots = new Map();
  for (const tag of tags) {
    const slot = tagSlot(tag, namespace);
    const list = slots.get(slot);
    if (list) list.push(tag);
    else slots.set(slot, [tag]);
  }
  return slots;
}

function mergeTags(
  base: readonly string[],
  mine: readonly string[],
  theirs: readonly string[],
  namespace: string,
  prefer: ConflictChoice | null,
): { tags: string[]; conflicts: string[] } {
  const b = slotsOf(base, namespace);
  const m = slotsOf(mine, namespace);
  const t = slotsOf(theirs, namespace);
  const conflicts: string[] = [];
  const chosen = new Map<string, string[] | undefined>();
  for (const slot of new Set([...b.keys(), ...m.keys(), ...t.keys()])) {
    const [bv, mv, tv] = [b.get(slot), m.get(slot), t.get(slot)];
    const mineChanged = !same(mv, bv);
    const theirsChanged = !same(tv, bv);
    if (mineChanged && theirsChanged && !same(mv, tv)) {
      conflicts.push(`tag:${slot}`);
      chosen.set(slot, prefer === 'theirs' ? tv : mv);
    } else {
      chosen.set(slot, mineChanged ? mv : tv);
    }
  }
  // The document's order first, then what only the draft has; every slot once.
  const tags: string[] = [];
  const placed = new Set<string>();
  for (const slot of [...t.keys(), ...m.keys(), ...b.keys()]) {
    if (placed.has(slot)) continue;
    placed.add(slot);
    tags.push(...(chosen.get(slot) ?? []));
  }
  return { tags, conflicts };
}

/**
 * Per field, the draft's value when the draft changed it, else the document's. Without a
 * preference, conflicting fields keep the draft's value and are listed.
 */
export function mergeDraft(
  base: CardFields,
  mine: CardFields,
  theirs: CardFields,
  namespace: string,
  prefer: ConflictChoice | null = null,
): DraftMerge {
  const merged = { ...theirs, groupId: theirs.groupId } as CardFields;
  const record = merged as unknown as Record<string, unknown>;
  const conflicts: string[] = [];
  for (const field of FIELDS) {
    const [bv, mv, tv] = [base[field], mine[field], theirs[field]];
    const mineChanged = !same(mv, bv);
    const theirsChanged = !same(tv, bv);
    let value = mineChanged ? mv : tv;
    if (mineChanged && theirsChanged && !same(mv, tv)) {
      conflicts.push(field);
      value = prefer === 'theirs' ? tv : mv;
    }
    if (value === undefined) delete record[field];
    else record[field] = value;
  }
  const tags = mergeTags(base.tags, mine.tags, theirs.tags, namespace, prefer);
  merged.tags = tags.tags;
  conflicts.push(...tags.conflicts);
  return { merged, conflicts };
}
