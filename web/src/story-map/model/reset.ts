// A rebuilt layout that keeps what the writer chose about each node's presentation.
import { freshLayout } from './fresh';
import { own } from './ids';
import type { EditorSize, HeaderMode, StoryMapLayout } from './types';
import { fitViewport } from './viewport';
import type { MapBoard } from './walk';

/** [id, collapsed, editorSize, headerMode, hidden] */
export type PresentationEntry = [string, boolean, EditorSize | null, HeaderMode | null, boolean | null];

export interface ResetOptions {
  focusId?: string | null;
  width?: number | null;
  height?: number | null;
}

export function presentationOf(layout: StoryMapLayout): PresentationEntry[] {
  const out: PresentationEntry[] = [];
  for (const id of Object.keys(layout.nodes)) {
    const n = layout.nodes[id]!;
    if (!n.collapsed && !n.hidden && !n.editorSize && !n.headerMode) continue;
    out.push([id, n.collapsed, n.editorSize ?? null, n.headerMode ?? null, n.kind === 'board' ? n.hidden === true : null]);
  }
  return out;
}

export function resetLayout(boards: readonly MapBoard[], presentation: readonly PresentationEntry[], options: ResetOptions = {}): StoryMapLayout {
  const layout = freshLayout(boards);
  for (const [id, collapsed, editorSize, headerMode, hidden] of presentation) {
    const node = own(layout.nodes, id);
    if (!node) continue;
    node.collapsed = collapsed;
    if (editorSize) node.editorSize = { ...editorSize };
    if (node.kind === 'card' && (headerMode === 'title-hidden' || headerMode === 'hidden')) node.headerMode = headerMode;
    if (node.kind === 'board' && typeof hidden === 'boolean') node.hidden = hidden;
  }
  layout.viewport = fitViewport(layout, options.focusId, options.width, options.height);
  return layout;
}
