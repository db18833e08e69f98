// Dragging nodes on the canvas: ghosts where the dragged nodes started (dropping near them puts
// everything back), Escape cancels, and holding Alt/Option duplicates instead of moving.
import type { Node, Viewport } from '@xyflow/react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { isReturn, moveNodes } from '../arrange';
import { absoluteRect, copyNodes, type Rect } from '../arrange/geometry';
import type { StoryMapLayout } from '../model/types';

export interface NodeDragOptions {
  layout(): StoryMapLayout;
  zoom(): number;
  /** The nodes as the layout draws them, to put back after a cancelled or returned drag. */
  restore(): void;
  onLayout(next: StoryMapLayout, recordUndo: boolean): void;
  onDuplicate(ids: string[], offset: { x: number; y: number }): void;
  onHint(hint: string | null): void;
  /** A drag started (true) or ended (false), `cancelled` by Escape. */
  onActive?(active: boolean, cancelled?: boolean): void;
  getViewport(): Viewport;
  setViewport(viewport: Viewport): void;
  hints: { drag: string; duplicate: string };
}

export interface Ghost extends Rect {
  id: string;
}

export function useNodeDrag(options: NodeDragOptions) {
  const latest = useRef(options);
  latest.current = options;
  const starts = useRef(new Map<string, { x: number; y: number }>());
  const cancelled = useRef(false);
  const duplicating = useRef(false);
  const startView = useRef<Viewport | null>(null);
  const [ghosts, setGhosts] = useState<Ghost[] | null>(null);

  const onNodeDragStart = useCallback((event: MouseEvent | TouchEvent, _node: Node, dragged: Node[]) => {
    const layout = latest.current.layout();
    starts.current = new Map(dragged.map((n) => [n.id, { ...n.position }]));
    cancelled.current = false;
    duplicating.current = event.altKey;
    startView.current = latest.current.getViewport();
    latest.current.onActive?.(true);
    setGhosts(dragged.filter((n) => layout.nodes[n.id]).map((n) => ({ id: n.id, ...absoluteRect(layout.nodes, n.id) })));
    latest.current.onHint(event.altKey ? latest.current.hints.duplicate : latest.current.hints.drag);
  }, []);

  const onNodeDrag = useCallback((event: MouseEvent | TouchEvent) => {
    if (cancelled.current || event.altKey === duplicating.current) return;
    duplicating.current = event.altKey;
    latest.current.onHint(event.altKey ? latest.current.hints.duplicate : latest.current.hints.drag);
  }, []);

  const onNodeDragStop = useCallback((event: MouseEvent | TouchEvent, _node: Node, dragged: Node[]) => {
    const o = latest.current;
    setGhosts(null);
    o.onHint(null);
    o.onActive?.(false);
    if (cancelled.current) {
      cancelled.current = false;
      o.restore();
      return;
    }
    const current = o.layout();
    const moves = dragged
      .filter((n) => starts.current.has(n.id) && current.nodes[n.id])
      .map((n) => ({ id: n.id, dx: n.position.x - starts.current.get(n.id)!.x, dy: n.position.y - starts.current.get(n.id)!.y }));
    if (moves.length === 0 || isReturn(moves, o.zoom())) {
      o.restore();
      return;
    }
    if (event.altKey || duplicating.current) {
      o.restore();
      const copied = moves.filter((m) => current.nodes[m.id]!.kind === 'card' || current.nodes[m.id]!.kind === 'group');
      if (copied.length > 0) o.onDuplicate(copied.map((m) => m.id), { x: copied[0]!.dx, y: copied[0]!.dy });
      return;
    }
    const placed = copyNodes(current.nodes);
    for (const m of moves) placed[m.id] = { ...placed[m.id]!, x: placed[m.id]!.x + m.dx, y: placed[m.id]!.y + m.dy };
    o.onLayout(moveNodes({ ...current, nodes: placed }, moves.map((m) => m.id)), true);
  }, []);

  useEffect(() => {
    if (!ghosts) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      cancelled.current = true;
      setGhosts(null);
      latest.current.onActive?.(false, true);
      latest.current.onHint(null);
      latest.current.restore();
      // A drag held at the pane's edge panned the view: it goes back too.
      if (startView.current) latest.current.setViewport(startView.current);
      // React Flow's drag ends on the pointer's release; a release now ends it where it is,
      // and the stop handler above ignores it. The drag code reads its window from the
      // event, which a made event lacks.
      const release = new MouseEvent('mouseup', { bubbles: true, button: 0 });
      Object.defineProperty(release, 'view', { value: window });
      window.dispatchEvent(release);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [ghosts]);

  return { ghosts, onNodeDragStart, onNodeDrag, onNodeDragStop };
}
