// Keys and drags of the utility panel's edge and of its bottom sheet.
import { clampWidth, type PanelWidthRule } from './panelWidths';

export const SEPARATOR_STEP_PX = 24;
export const SHEET_DRAG_PX = 48;

/** The panel sits at the right edge: Left widens it, Right narrows it. */
export function separatorKeyWidth(key: string, width: number, rule: PanelWidthRule): number | null {
  switch (key) {
    case 'ArrowLeft':
      return clampWidth(width + SEPARATOR_STEP_PX, rule);
    case 'ArrowRight':
      return clampWidth(width - SEPARATOR_STEP_PX, rule);
    case 'Home':
      return rule.max;
    case 'End':
      return rule.min;
    default:
      return null;
  }
}

export type SheetSnap = 'medium' | 'expanded';
export type SheetStep = SheetSnap | 'close';

export function sheetKeyStep(key: string, snap: SheetSnap): SheetStep | null {
  switch (key) {
    case 'ArrowUp':
      return snap === 'medium' ? 'expanded' : null;
    case 'ArrowDown':
      return snap === 'expanded' ? 'medium' : 'close';
    case 'Enter':
    case ' ':
      return snap === 'medium' ? 'expanded' : 'medium';
    case 'Escape':
      return 'close';
    default:
      return null;
  }
}

/** A drag of the handle by `deltaY` pixels (negative is up). */
export function sheetDragStep(deltaY: number, snap: SheetSnap): SheetStep | null {
  if (deltaY <= -SHEET_DRAG_PX) return 'expanded';
  if (deltaY >= SHEET_DRAG_PX) return snap === 'expanded' ? 'medium' : 'close';
  return null;
}
