// The stage's box inside the area below the header: the largest box of the chosen ratio,
// centred, with black bars around it.
import type { StageAspect } from './playPreferences';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function aspectRatio(aspect: StageAspect): number | null {
  if (aspect === 'free') return null;
  const [w, h] = aspect.split(':').map(Number);
  return w! / h!;
}

export function stageBox(areaWidth: number, areaHeight: number, aspect: StageAspect): Box {
  const ratio = aspectRatio(aspect);
  if (ratio === null || areaWidth <= 0 || areaHeight <= 0) return { left: 0, top: 0, width: areaWidth, height: areaHeight };
  let width: number;
  let height: number;
  if (areaWidth / areaHeight > ratio) {
    height = areaHeight;
    width = height * ratio;
  } else {
    width = areaWidth;
    height = width / ratio;
  }
  return { left: (areaWidth - width) / 2, top: (areaHeight - height) / 2, width, height };
}

/** The header folds its controls into a menu below this width, scaled with the root font size. */
export function narrowHeaderBelow(rootFontSizePx: number): number {
  return 1250 * (rootFontSizePx / 16);
}

export const DRAG_THRESHOLD_PX = 5;
export const STRIP_START = { x: 8, y: 8 };

/** The strip's place kept inside the stage. */
export function clampStrip(x: number, y: number, stripWidth: number, stripHeight: number, stageWidth: number, stageHeight: number) {
  return {
    x: Math.max(0, Math.min(x, Math.max(0, stageWidth - stripWidth))),
    y: Math.max(0, Math.min(y, Math.max(0, stageHeight - stripHeight))),
  };
}
