// Card headers of the selected cards: shown in full, without the title, or not at all.
import { copyNodes } from '../arrange/geometry';
import { HEADER_MODES, type HeaderMode, type StoryMapLayout } from '../model/types';

export { HEADER_MODES };

const HEADER_HEIGHT = 48;
const MIN_CONTENT = 40;

function modeOf(layout: StoryMapLayout, id: string): HeaderMode {
  return layout.nodes[id]?.headerMode ?? 'full';
}

/** The selected ids that are cards on the map. */
export function selectedMapCards(layout: StoryMapLayout | null | undefined, ids: readonly string[]): string[] {
  return layout ? ids.filter((id) => layout.nodes[id]?.kind === 'card') : [];
}

/** Whether choosing `mode` would change any selected card. */
export function headerModeChanges(layout: StoryMapLayout | null | undefined, ids: readonly string[], mode: HeaderMode): boolean {
  return !!layout && selectedMapCards(layout, ids).some((id) => modeOf(layout, id) !== mode);
}

/** The layout with `mode` on the selected cards, or null when nothing changes. */
export function withHeaderMode(layout: StoryMapLayout, ids: readonly string[], mode: HeaderMode): StoryMapLayout | null {
  const changed = selectedMapCards(layout, ids).filter((id) => modeOf(layout, id) !== mode);
  if (changed.length === 0) return null;
  const nodes = copyNodes(layout.nodes);
  for (const id of changed) {
    const { headerMode: _old, ...node } = nodes[id]!;
    // A shown header needs its own band above the card's least content.
    const least = (mode === 'hidden' ? 0 : HEADER_HEIGHT) + MIN_CONTENT;
    const height = node.collapsed ? node.height : Math.max(node.height, least);
    nodes[id] = mode === 'full' ? { ...node, height } : { ...node, height, headerMode: mode };
  }
  return { ...layout, nodes };
}
