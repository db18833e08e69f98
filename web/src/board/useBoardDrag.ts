// The drag state of the columns container: what is dragged, where it would land, and the
// actions a drop dispatches.
import {
  closestCorners,
  pointerWithin,
  type CollisionDetection,
  type DragEndEvent,
  type DragMoveEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import type { DocumentWindowState } from '../document-state';
import type { BoardAction } from './boardDispatch';
import { dropActions } from './model/dropActions';
import { isSamePlace, resolveCardDrop, sameDestination, type CardBox, type DropDestination } from './model/dropResolution';
import { COLUMN_PREFIX, dropPriority, parseDropTargetId } from './model/dropTargets';
import { DROP_SLOT_ATTRIBUTE } from './DropSlot';

export interface DragState {
  activeId: string;
  kind: 'column' | 'item';
  size: { width: number; height: number } | null;
}

export const DRAGGING_ITEM_CLASS = 'kanban-dragging-item';

/** The drag kit knows only the columns (and boards) as drop targets: a target per card and slot
 *  would make it redraw every card whenever the pointer crosses one. Nest targets over slots
 *  inside groups over everything else; columns only for column drags. */
export const boardCollision: CollisionDetection = (args) => {
  const columnDrag = String(args.active.id).startsWith(COLUMN_PREFIX);
  const containers = columnDrag ? args.droppableContainers.filter((c) => String(c.id).startsWith(COLUMN_PREFIX)) : args.droppableContainers;
  const scoped = { ...args, droppableContainers: containers };
  const hits = pointerWithin(scoped);
  const found = hits.length > 0 ? hits : closestCorners(scoped);
  return [...found].sort((a, b) => dropPriority(String(b.id)) - dropPriority(String(a.id)));
};

type Point = { x: number; y: number };

const columnNode = (root: HTMLElement | null, columnId: string) => root?.querySelector(`[data-board-column][data-column-id="${CSS.escape(columnId)}"]`) ?? null;

/** The slot between cards under the pointer in that column, as its target id: slots inside a
 *  group over the others. */
export function slotUnderPointer(root: HTMLElement | null, columnId: string, point: Point): string | null {
  const column = columnNode(root, columnId);
  if (!column) return null;
  let found: string | null = null;
  for (const el of column.querySelectorAll<HTMLElement>(`[${DROP_SLOT_ATTRIBUTE}]`)) {
    const r = el.getBoundingClientRect();
    if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) continue;
    const id = el.getAttribute(DROP_SLOT_ATTRIBUTE)!;
    if (found === null || dropPriority(id) > dropPriority(found)) found = id;
  }
  return found;
}

function cardBoxesIn(root: HTMLElement | null) {
  return (columnId: string): CardBox[] => {
    const column = columnNode(root, columnId);
    if (!column) return [];
    return [...column.querySelectorAll<HTMLElement>('.board-card[data-card-id]')].map((el) => {
      const r = el.getBoundingClientRect();
      return { id: el.dataset.cardId!, top: r.top, height: r.height };
    });
  };
}

export function useBoardDrag(
  root: React.RefObject<HTMLElement | null>,
  getState: () => DocumentWindowState,
  boardIndex: number,
  dispatch: (action: BoardAction) => void,
) {
  const [drag, setDrag] = useState<DragState | null>(null);
  const [indicator, setIndicator] = useState<DropDestination | null>(null);
  const target = useRef<DropDestination | null>(null);
  const pointer = useRef<Point | null>(null);

  useEffect(() => {
    if (!drag) return;
    const track = (event: PointerEvent | MouseEvent) => {
      pointer.current = { x: event.clientX, y: event.clientY };
    };
    const touch = (event: TouchEvent) => {
      const t = event.touches[0];
      if (t) pointer.current = { x: t.clientX, y: t.clientY };
    };
    window.addEventListener('pointermove', track, true);
    window.addEventListener('mousemove', track, true);
    window.addEventListener('touchmove', touch, true);
    if (drag.kind === 'item') document.documentElement.classList.add(DRAGGING_ITEM_CLASS);
    return () => {
      window.removeEventListener('pointermove', track, true);
      window.removeEventListener('mousemove', track, true);
      window.removeEventListener('touchmove', touch, true);
      document.documentElement.classList.remove(DRAGGING_ITEM_CLASS);
    };
  }, [drag]);

  const clear = useCallback(() => {
    setDrag(null);
    setIndicator(null);
    target.current = null;
    pointer.current = null;
  }, []);

  const pointAt = (event: DragMoveEvent | DragEndEvent): Point | null => {
    if (pointer.current) return pointer.current;
    const rect = event.active.rect.current.translated;
    return rect ? { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 } : null;
  };

  const resolve = (event: DragMoveEvent | DragEndEvent): DropDestination | null => {
    const state = getState();
    const point = pointAt(event);
    let overId = event.over ? String(event.over.id) : null;
    const over = overId === null ? null : parseDropTargetId(overId);
    if (over?.kind === 'column' && point) overId = slotUnderPointer(root.current, over.columnId, point) ?? overId;
    return resolveCardDrop({
      boards: state.boards,
      boardIndex,
      draggedId: String(event.active.id),
      overId,
      pointerY: point?.y ?? null,
      cardBoxes: cardBoxesIn(root.current),
    });
  };

  const onDragStart = (event: DragStartEvent) => {
    const id = String(event.active.id);
    const rect = event.active.rect.current.initial;
    const activator = event.activatorEvent;
    if (activator instanceof MouseEvent || (typeof PointerEvent !== 'undefined' && activator instanceof PointerEvent))
      pointer.current = { x: activator.clientX, y: activator.clientY };
    setDrag({ activeId: id, kind: id.startsWith(COLUMN_PREFIX) ? 'column' : 'item', size: rect ? { width: rect.width, height: rect.height } : null });
  };

  const onDragMove = (event: DragMoveEvent) => {
    if (String(event.active.id).startsWith(COLUMN_PREFIX)) return;
    const next = resolve(event);
    const state = getState();
    const shown = next && isSamePlace(state.boards, String(event.active.id), next) ? null : next;
    target.current = next;
    // The indicator changes only when the place does, so columns do not redraw on every move.
    setIndicator((current) => (sameDestination(current, shown) ? current : shown));
  };

  const onDragEnd = (event: DragEndEvent) => {
    const id = String(event.active.id);
    const state = getState();
    try {
      if (id.startsWith(COLUMN_PREFIX)) {
        const over = event.over ? parseDropTargetId(String(event.over.id)) : null;
        const board = state.boards[boardIndex];
        if (!board || over?.kind !== 'column') return;
        const fromIndex = board.columns.findIndex((c) => `${COLUMN_PREFIX}${c.id}` === id);
        const toIndex = board.columns.findIndex((c) => c.id === over.columnId);
        if (fromIndex !== -1 && toIndex !== -1 && fromIndex !== toIndex && !board.columns[toIndex]!.isArchive)
          dispatch({ type: 'REORDER_COLUMNS', boardIndex, fromIndex, toIndex });
        return;
      }
      const destination = target.current ?? resolve(event);
      for (const action of dropActions(state.boards, state.selection, id, destination)) dispatch(action);
    } finally {
      clear();
    }
  };

  return { drag, indicator, onDragStart, onDragMove, onDragOver: onDragMove, onDragEnd, onDragCancel: clear };
}
