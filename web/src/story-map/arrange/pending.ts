// Whether a container's document structure may change now: not while it, its ancestors or its
// descendants hold pending moves or a hand-arranged order.
import { own, ROOT } from '../model/ids';
import type { StoryMapLayout } from '../model/types';
import { ancestorsOf, descendantsOf, mapChildren } from './geometry';

function identityAncestors(layout: StoryMapLayout, id: string): string[] {
  const out: string[] = [];
  const seen = new Set([id]);
  for (let at = own(layout.identity, id)?.parentId ?? null; at !== null && !seen.has(at); at = own(layout.identity, at)?.parentId ?? null) {
    seen.add(at);
    out.push(at);
  }
  return out;
}

export function pendingIn(layout: StoryMapLayout, containers: readonly string[]): boolean {
  const dirty = new Set(layout.orderDirty);
  const children = mapChildren(layout.nodes);
  const docChildren = new Map<string, string[]>();
  for (const id of Object.keys(layout.identity)) {
    const parent = layout.identity[id]!.parentId ?? '';
    docChildren.set(parent, [...(docChildren.get(parent) ?? []), id]);
  }
  const docDescendants = (id: string): string[] => {
    const out: string[] = [];
    const stack = [...(docChildren.get(id) ?? [])];
    while (stack.length > 0) {
      const next = stack.pop()!;
      out.push(next);
      stack.push(...(docChildren.get(next) ?? []));
    }
    return out;
  };
  const related = new Set<string>();
  for (const id of containers) {
    related.add(id);
    for (const a of ancestorsOf(layout.nodes, id)) related.add(a);
    for (const a of identityAncestors(layout, id)) related.add(a);
    for (const d of descendantsOf(layout.nodes, id, children)) related.add(d);
    for (const d of docDescendants(id)) related.add(d);
    const kind = own(layout.nodes, id)?.kind ?? own(layout.identity, id)?.kind;
    if (kind === 'board') related.add(ROOT);
  }
  for (const id of related) {
    if (dirty.has(id)) return true;
    const node = own(layout.nodes, id);
    const record = own(layout.identity, id);
    if (node && record && node.parentId !== record.parentId) return true;
  }
  return false;
}
