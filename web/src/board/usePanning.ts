// Panning the board: Space held over empty board space (or the middle button) drags the columns
// sideways and the column under the press up and down.
import { useEffect, useRef, type RefObject } from 'react';
import { isTextEntryElement } from '../shortcuts';

export const PAN_READY_CLASS = 'board-pan-ready';
export const PAN_ACTIVE_CLASS = 'board-pan-active';

const BUTTON_LIKE = 'button, a[href], select, summary, [role="button"]';
const LIGHTBOX = '[data-lightbox], .lightbox';

function isLightbox(el: Element | null): boolean {
  return !!el?.closest?.(LIGHTBOX);
}

/** Where Space arms panning: not in text, a lightbox, a group card or on a button-like control. */
export function blocksPanning(el: Element | null): boolean {
  if (!el || typeof el.closest !== 'function') return false;
  return isTextEntryElement(el) || isLightbox(el) || el.closest('.board-card-group') !== null || el.closest(BUTTON_LIKE) !== null;
}

/** Presses that never start a pan: interactive targets for the left button, text and lightboxes for the middle. */
function pressBlocked(el: Element | null, middle: boolean): boolean {
  if (!el) return false;
  if (middle) return isTextEntryElement(el) || isLightbox(el);
  return blocksPanning(el);
}

interface PanDrag {
  pointerId: number;
  x: number;
  y: number;
  scrollLeft: number;
  column: HTMLElement | null;
  columnTop: number;
}

export function usePanning(area: RefObject<HTMLElement | null>, enabled: boolean): void {
  const state = useRef({ ready: false, drag: null as PanDrag | null, swallowClick: false, pointer: null as { x: number; y: number } | null });

  useEffect(() => {
    const el = area.current;
    if (!el || !enabled) return;
    const s = state.current;
    const root = document.documentElement;
    // The cursor marker's place, on the root only while panning is armed or under way: a
    // variable changed on the root restyles the whole page, too costly for every pointer move.
    const placeMarker = () => {
      if (!s.pointer || (!s.ready && !s.drag)) return;
      root.style.setProperty('--board-pan-cursor-x', `${s.pointer.x}px`);
      root.style.setProperty('--board-pan-cursor-y', `${s.pointer.y}px`);
    };
    const setReady = (ready: boolean) => {
      s.ready = ready;
      placeMarker();
      root.classList.toggle(PAN_READY_CLASS, ready);
      if (ready) el.dataset.panReady = 'true';
      else delete el.dataset.panReady;
    };
    const setActive = (drag: PanDrag | null) => {
      s.drag = drag;
      root.classList.toggle(PAN_ACTIVE_CLASS, drag !== null);
      if (drag) el.dataset.panActive = 'true';
      else delete el.dataset.panActive;
    };
    const underPointer = (): Element | null => {
      const p = s.pointer;
      if (!p || typeof document.elementFromPoint !== 'function') return null;
      const hit = document.elementFromPoint(p.x, p.y);
      return hit && el.contains(hit) ? hit : null;
    };

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== ' ' && event.code !== 'Space') return;
      if (s.ready || s.drag) {
        event.preventDefault();
        event.stopPropagation();
        return;
      }
      if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      const target = event.target instanceof Element ? event.target : null;
      const focus = document.activeElement;
      if (isTextEntryElement(target) || isTextEntryElement(focus)) return;
      const hovered = underPointer();
      const blocked = hovered ? blocksPanning(hovered) : blocksPanning(target) || blocksPanning(focus);
      if (blocked || (!hovered && !el.contains(target) && !el.contains(focus))) return;
      event.preventDefault();
      event.stopPropagation();
      setReady(true);
    };
    const disarm = () => {
      setReady(false);
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.key === ' ' || event.code === 'Space') disarm();
    };
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') disarm();
    };
    const onPointerMoveAnywhere = (event: PointerEvent) => {
      s.pointer = { x: event.clientX, y: event.clientY };
      placeMarker();
    };

    const onPointerDown = (event: PointerEvent) => {
      if (event.pointerType !== 'mouse') return;
      const target = event.target instanceof Element ? event.target : null;
      const middle = event.button === 1;
      const left = event.button === 0 && !event.ctrlKey && s.ready;
      if ((!middle && !left) || pressBlocked(target, middle)) return;
      event.preventDefault();
      event.stopPropagation();
      el.setPointerCapture?.(event.pointerId);
      const column = target?.closest<HTMLElement>('[data-column-scroll]') ?? null;
      setActive({ pointerId: event.pointerId, x: event.clientX, y: event.clientY, scrollLeft: el.scrollLeft, column, columnTop: column?.scrollTop ?? 0 });
    };
    const onPointerMove = (event: PointerEvent) => {
      const drag = s.drag;
      if (!drag || drag.pointerId !== event.pointerId) return;
      el.scrollLeft = drag.scrollLeft - (event.clientX - drag.x);
      if (drag.column) {
        const r = drag.column.getBoundingClientRect();
        const inside = event.clientX >= r.left && event.clientX <= r.right && event.clientY >= r.top && event.clientY <= r.bottom;
        if (inside) drag.column.scrollTop = drag.columnTop - (event.clientY - drag.y);
        else {
          // Back inside later, the column moves on from where the pointer is then.
          drag.y = event.clientY;
          drag.columnTop = drag.column.scrollTop;
        }
      }
    };
    const onPointerUp = (event: PointerEvent) => {
      const drag = s.drag;
      if (!drag || drag.pointerId !== event.pointerId) return;
      setActive(null);
      s.swallowClick = true;
      requestAnimationFrame(() => {
        s.swallowClick = false;
      });
    };
    const swallow = (event: Event) => {
      if (!s.swallowClick) return;
      event.preventDefault();
      event.stopPropagation();
      s.swallowClick = false;
    };
    const onAuxClick = (event: MouseEvent) => {
      if (event.button === 1 && (s.drag || s.swallowClick)) swallow(event);
    };
    const onContextMenu = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      if (s.ready || s.drag) {
        event.preventDefault();
        return;
      }
      // The empty board surface has no menu of its own.
      if (!target || isTextEntryElement(target) || isLightbox(target) || target.closest('[data-card-id], [data-column-drag-handle], [data-board-column]') || target.closest(BUTTON_LIKE)) return;
      event.preventDefault();
    };

    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    window.addEventListener('blur', disarm);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pointermove', onPointerMoveAnywhere, true);
    el.addEventListener('pointerdown', onPointerDown, true);
    el.addEventListener('pointermove', onPointerMove);
    el.addEventListener('pointerup', onPointerUp);
    el.addEventListener('pointercancel', onPointerUp);
    el.addEventListener('click', swallow, true);
    el.addEventListener('auxclick', onAuxClick, true);
    el.addEventListener('contextmenu', onContextMenu);
    return () => {
      setReady(false);
      setActive(null);
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('keyup', onKeyUp, true);
      window.removeEventListener('blur', disarm);
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('pointermove', onPointerMoveAnywhere, true);
      el.removeEventListener('pointerdown', onPointerDown, true);
      el.removeEventListener('pointermove', onPointerMove);
      el.removeEventListener('pointerup', onPointerUp);
      el.removeEventListener('pointercancel', onPointerUp);
      el.removeEventListener('click', swallow, true);
      el.removeEventListener('auxclick', onAuxClick, true);
      el.removeEventListener('contextmenu', onContextMenu);
    };
  }, [area, enabled]);
}
