// Re-identifying stored nodes against a freshly parsed document by their signatures. Every step
// works through hash indexes, so matching stays linear in the number of nodes.
import { hasOwn } from './ids';
import type { Keyed, NodeIdentity } from './types';

type SignatureKey = 'explicit' | 'children' | 'fingerprint';

export interface Matching {
  /** Stored id to fresh id. */
  forward: Map<string, string>;
  /** Fresh id to stored id. */
  backward: Map<string, string>;
}

function pair(m: Matching, stored: string, fresh: string): void {
  m.forward.set(stored, fresh);
  m.backward.set(fresh, stored);
}

/** Ids by (parent, kind, fingerprint), each list in `order`. */
function childIndex(table: Keyed<NodeIdentity>): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const id of Object.keys(table)) {
    const key = table[id]!.parentId ?? '';
    let list = out.get(key);
    if (!list) out.set(key, (list = []));
    list.push(id);
  }
  for (const list of out.values()) list.sort((a, b) => table[a]!.order - table[b]!.order);
  return out;
}

function sameShape(a: NodeIdentity, b: NodeIdentity): boolean {
  return a.kind === b.kind && a.fingerprint === b.fingerprint && a.children === b.children && a.explicit === b.explicit;
}

export function matchIdentities(stored: Keyed<NodeIdentity>, fresh: Keyed<NodeIdentity>, seed?: Matching): Matching {
  const m: Matching = seed ?? { forward: new Map(), backward: new Map() };
  const storedIds = Object.keys(stored);
  const freshIds = Object.keys(fresh);

  // 1. The same id of the same kind.
  for (const id of storedIds) {
    if (m.forward.has(id) || !hasOwn(fresh, id) || m.backward.has(id)) continue;
    if (fresh[id]!.kind === stored[id]!.kind) pair(m, id, id);
  }

  // 2. Unique signatures, by kind and value.
  for (const key of ['explicit', 'children', 'fingerprint'] as SignatureKey[]) {
    const groups = new Map<string, { stored: string[]; fresh: string[] }>();
    const group = (record: NodeIdentity) => {
      const k = `${record.kind}\u0000${record[key]}`;
      let g = groups.get(k);
      if (!g) groups.set(k, (g = { stored: [], fresh: [] }));
      return g;
    };
    for (const id of storedIds) if (!m.forward.has(id) && stored[id]![key] !== '') group(stored[id]!).stored.push(id);
    for (const id of freshIds) if (!m.backward.has(id) && fresh[id]![key] !== '') group(fresh[id]!).fresh.push(id);
    for (const g of groups.values()) if (g.stored.length === 1 && g.fresh.length === 1) pair(m, g.stored[0]!, g.fresh[0]!);
  }

  const storedChildren = childIndex(stored);
  const freshChildren = childIndex(fresh);
  const counterpartOf = (storedParent: string): string | undefined => (storedParent === '' ? '' : m.forward.get(storedParent));

  // 3. Structure: children of matched parents that agree position by position.
  for (let round = 0; round < 4; round++) {
    for (const [parent, kids] of storedChildren) {
      const counterpart = counterpartOf(parent);
      if (counterpart === undefined) continue;
      const theirs = freshChildren.get(counterpart) ?? [];
      if (theirs.length !== kids.length) continue;
      let fits = true;
      for (let i = 0; i < kids.length && fits; i++) {
        const s = kids[i]!;
        const f = theirs[i]!;
        if (!sameShape(stored[s]!, fresh[f]!)) fits = false;
        else if (m.forward.has(s) && m.forward.get(s) !== f) fits = false;
        else if (m.backward.has(f) && m.backward.get(f) !== s) fits = false;
      }
      if (!fits) continue;
      for (let i = 0; i < kids.length; i++) if (!m.forward.has(kids[i]!)) pair(m, kids[i]!, theirs[i]!);
    }
  }

  // 4. Siblings: the one untaken child of the counterpart parent with the same kind and fingerprint.
  for (let round = 0; round < 3; round++) {
    for (const [parent, kids] of storedChildren) {
      const counterpart = counterpartOf(parent);
      if (counterpart === undefined) continue;
      const freshByShape = new Map<string, string[]>();
      for (const f of freshChildren.get(counterpart) ?? []) {
        if (m.backward.has(f)) continue;
        const k = `${fresh[f]!.kind}\u0000${fresh[f]!.fingerprint}`;
        const list = freshByShape.get(k);
        if (list) list.push(f);
        else freshByShape.set(k, [f]);
      }
      const storedByShape = new Map<string, string[]>();
      for (const s of kids) {
        if (m.forward.has(s)) continue;
        const k = `${stored[s]!.kind}\u0000${stored[s]!.fingerprint}`;
        const list = storedByShape.get(k);
        if (list) list.push(s);
        else storedByShape.set(k, [s]);
      }
      for (const [k, list] of storedByShape) {
        const candidates = freshByShape.get(k);
        if (list.length === 1 && candidates?.length === 1) pair(m, list[0]!, candidates[0]!);
      }
    }
  }
  return m;
}
