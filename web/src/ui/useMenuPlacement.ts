// Where an open menu stands: beside its anchor or as a bottom sheet, moved by its grip, and
// placed again whenever the window, a scroll or the menu's own size changes.
import { useCallback, useLayoutEffect, useState } from 'react';
import type { MenuAnchor } from './menuTypes';
import {
  placePopover,
  placeSheet,
  pointRect,
  shiftWithin,
  SHEET_MAX_WIDTH_REM,
  WINDOW_MARGIN,
  type Insets,
  type Placement,
  type Rect,
  type Size,
} from './placement';

export interface MenuPosition {
  left: number;
  top: number;
  maxHeight: number;
  /** Set for sheets, whose width follows the window. */
  width?: number;
}

export interface PlacementOptions {
  panel: HTMLElement | null;
  anchor: MenuAnchor;
  sheet: boolean;
  /** The sheet's backdrop, whose padding (safe-area insets included) bounds the sheet. */
  backdrop: HTMLElement | null;
  placement: Placement;
  offset: number;
  /** A size given by the caller in place of the measured one. */
  size?: Size;
}

const MARGINS: Insets = { top: WINDOW_MARGIN, right: WINDOW_MARGIN, bottom: WINDOW_MARGIN, left: WINDOW_MARGIN };

function anchorRect(anchor: MenuAnchor): Rect {
  if (anchor.kind === 'point') return pointRect(anchor.x, anchor.y);
  const r = anchor.element.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

function paddingOf(element: HTMLElement | null): Insets {
  if (!element) return { top: 0, right: 0, bottom: 0, left: 0 };
  const style = getComputedStyle(element);
  const px = (value: string) => parseFloat(value) || 0;
  return { top: px(style.paddingTop), right: px(style.paddingRight), bottom: px(style.paddingBottom), left: px(style.paddingLeft) };
}

function remInPixels(): number {
  return parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
}

function samePosition(a: MenuPosition | null, b: MenuPosition): boolean {
  return !!a && a.left === b.left && a.top === b.top && a.maxHeight === b.maxHeight && a.width === b.width;
}

export function useMenuPlacement(options: PlacementOptions) {
  const { panel, anchor, sheet, backdrop, placement, offset, size } = options;
  const [position, setPosition] = useState<MenuPosition | null>(null);
  const [shift, setShift] = useState({ x: 0, y: 0 });
  const fixedWidth = size?.width;
  const fixedHeight = size?.height;

  const place = useCallback(() => {
    if (!panel || (sheet && !backdrop)) return;
    const box = panel.getBoundingClientRect();
    const measured = { width: fixedWidth ?? box.width, height: Math.max(fixedHeight ?? 0, box.height) };
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    let base: MenuPosition;
    let bounds: Insets;
    if (sheet) {
      bounds = paddingOf(backdrop);
      base = placeSheet(viewport, bounds, measured.height, SHEET_MAX_WIDTH_REM * remInPixels());
    } else {
      bounds = MARGINS;
      base = placePopover({ anchor: anchorRect(anchor), size: measured, viewport, placement, offset });
    }
    const shown = { width: base.width ?? measured.width, height: Math.min(measured.height, base.maxHeight) };
    const moved = shift.x === 0 && shift.y === 0 ? base : { ...base, ...shiftWithin(base, shift, shown, viewport, bounds) };
    setPosition((previous) => (samePosition(previous, moved) ? previous : moved));
  }, [panel, anchor, sheet, backdrop, placement, offset, fixedWidth, fixedHeight, shift]);

  useLayoutEffect(() => {
    place();
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => place());
    if (observer && panel) observer.observe(panel);
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
      observer?.disconnect();
    };
  }, [place, panel]);

  const moveBy = useCallback((x: number, y: number) => setShift((s) => ({ x: s.x + x, y: s.y + y })), []);
  return { position, shift, setShift, moveBy };
}
