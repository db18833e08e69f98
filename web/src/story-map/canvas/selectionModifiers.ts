// What a click on a node does to the map's selection: a plain click replaces it, Shift adds the
// node, the platform modifier removes it together with everything inside it; a selected
// container around the removed node gives way to its remaining cards.
import { ancestorsOf, descendantsOf, mapChildren } from '../arrange/geometry';
import type { StoryMapLayout } from '../model/types';

export type ClickModifier = 'replace' | 'add' | 'remove';

export function clickModifier(event: { shiftKey: boolean; ctrlKey: boolean; metaKey: boolean }, apple: boolean): ClickModifier {
  if (apple ? event.metaKey : event.ctrlKey) return 'remove';
  if (event.shiftKey) return 'add';
  return 'replace';
}

export function clickedSelection(layout: StoryMapLayout, current: readonly string[], id: string, modifier: ClickModifier): string[] {
  if (modifier === 'replace') return [id];
  if (modifier === 'add') return current.includes(id) ? [...current] : [...current, id];
  const nodes = layout.nodes;
  const children = mapChildren(nodes);
  const removed = new Set([id, ...descendantsOf(nodes, id, children)]);
  const selected = new Set(current);
  const around = ancestorsOf(nodes, id).filter((a) => selected.has(a));
  const out = current.filter((s) => !removed.has(s) && !around.includes(s));
  const visit = (at: string) => {
    for (const inner of children.get(at) ?? []) {
      if (nodes[inner]?.kind === 'card' && !removed.has(inner) && !out.includes(inner)) out.push(inner);
      visit(inner);
    }
  };
  // Outermost first, so the cards come in the order the map lists them.
  for (const container of around.reverse()) visit(container);
  return out;
}
