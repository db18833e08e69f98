// Window geometry as windows report it and session files keep it.
import { windowBounds, windowScaleFactor } from '../bridge/windows';

export interface WindowGeometry {
  x: number;
  y: number;
  width: number;
  height: number;
  unit?: 'logical';
  scaleFactor?: number;
}

export interface LogicalRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

const usableFactor = (f: unknown): f is number => typeof f === 'number' && Number.isFinite(f) && f > 0;

export function needsScaleFactor(geometry: WindowGeometry): boolean {
  return geometry.unit !== 'logical' && !usableFactor(geometry.scaleFactor);
}

// A physical geometry is divided by its own factor, else by the current window's; an unusable
// factor leaves the numbers as they are.
export function toLogicalGeometry(geometry: WindowGeometry, currentScaleFactor?: number): LogicalRect {
  const { x, y, width, height } = geometry;
  if (geometry.unit === 'logical') return { x, y, width, height };
  const factor = usableFactor(geometry.scaleFactor) ? geometry.scaleFactor : currentScaleFactor;
  if (!usableFactor(factor)) return { x, y, width, height };
  return { x: x / factor, y: y / factor, width: width / factor, height: height / factor };
}

export function isWindowGeometry(value: unknown): value is WindowGeometry {
  if (!value || typeof value !== 'object') return false;
  const g = value as Record<string, unknown>;
  return ['x', 'y', 'width', 'height'].every(
    (k) => typeof g[k] === 'number' && Number.isFinite(g[k] as number),
  );
}

export async function resolveLogicalGeometry(geometry: WindowGeometry): Promise<LogicalRect> {
  let current: number | undefined;
  if (needsScaleFactor(geometry)) current = await windowScaleFactor().catch(() => undefined);
  return toLogicalGeometry(geometry, current);
}

// This window's outer position and size in logical units, or null when the shell cannot tell.
export async function currentWindowGeometry(): Promise<WindowGeometry | null> {
  try {
    const b = await windowBounds();
    return { x: b.x, y: b.y, width: b.width, height: b.height, unit: 'logical', scaleFactor: b.scaleFactor };
  } catch {
    return null;
  }
}
