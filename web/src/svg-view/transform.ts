// The view's transform arithmetic, kept apart from the engine so it can be checked on its own.

export interface Size {
  width: number;
  height: number;
}

export interface ViewTransform {
  scale: number;
  x: number;
  y: number;
}

export const DEFAULT_FIT_PADDING = 16;

/** Scales the drawing to fit inside the padded container, within the scale limits, and centres it. */
export function fitTransform(
  container: Size,
  drawing: Size,
  padding = DEFAULT_FIT_PADDING,
  limits: { min: number; max: number } = { min: 0, max: Infinity },
): ViewTransform {
  const available = {
    width: Math.max(1, container.width - 2 * padding),
    height: Math.max(1, container.height - 2 * padding),
  };
  const width = drawing.width > 0 ? drawing.width : 1;
  const height = drawing.height > 0 ? drawing.height : 1;
  // Zooming in after a fit must not jump back to the engine's own limit.
  const scale = Math.max(limits.min, Math.min(limits.max, available.width / width, available.height / height));
  return { scale, x: (container.width - width * scale) / 2, y: (container.height - height * scale) / 2 };
}

/**
 * How far the drawing may move on one axis: anywhere in the container while it is small, else
 * until a tenth of it stays in view.
 */
export function translationLimit(containerSize: number, scaledSize: number): number {
  return scaledSize < containerSize * 0.9 ? containerSize : scaledSize * 0.9;
}

export function clampTranslation(t: ViewTransform, container: Size, drawing: Size): ViewTransform {
  const limitX = translationLimit(container.width, drawing.width * t.scale);
  const limitY = translationLimit(container.height, drawing.height * t.scale);
  const clamp = (v: number, limit: number) => Math.max(-limit, Math.min(limit, v));
  return { scale: t.scale, x: clamp(t.x, limitX), y: clamp(t.y, limitY) };
}
