// The Read Window's place as the document keeps it: logical pixels, whole numbers.
export interface ReportedBounds {
  x: number;
  y: number;
  width: number;
  height: number;
  scaleFactor: number;
  /** This shell reports logical pixels already; others report physical ones. */
  unit: 'logical' | 'physical';
}

export interface StoredGeometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Null when a physical report comes without a usable scale factor. */
export function companionCloseGeometry(bounds: ReportedBounds): StoredGeometry | null {
  const factor = bounds.unit === 'logical' ? 1 : bounds.scaleFactor;
  if (!Number.isFinite(factor) || factor <= 0) return null;
  const values = [bounds.x, bounds.y, bounds.width, bounds.height].map((n) => Math.round(n / factor));
  if (values.some((n) => !Number.isFinite(n))) return null;
  const [x, y, width, height] = values as [number, number, number, number];
  return { x, y, width, height };
}
