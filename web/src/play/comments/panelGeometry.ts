// Where the floating comments panel stands: remembered between sessions, always kept inside
// the window that holds it.

export interface PanelGeometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const GEOMETRY_KEY = 'playMode.commentPanel.geometry';
export const BOTTOM_SHEET_BELOW = 700;

export function defaultGeometry(containerWidth: number): PanelGeometry {
  return { x: containerWidth - 380 - 16, y: 48, width: 380, height: 430 };
}

export function clampGeometry(g: PanelGeometry, containerWidth: number, containerHeight: number): PanelGeometry {
  const width = Math.min(Math.max(g.width, 300), Math.max(300, containerWidth - 16));
  const height = Math.min(Math.max(g.height, 260), Math.max(260, containerHeight - 16));
  const x = Math.max(8, Math.min(g.x, containerWidth - width - 8));
  const y = Math.max(8, Math.min(g.y, containerHeight - height - 8));
  return { x, y, width, height };
}

export function readStoredGeometry(storage: Pick<Storage, 'getItem'> | null): PanelGeometry | null {
  try {
    const raw = storage?.getItem(GEOMETRY_KEY);
    if (!raw) return null;
    const value: unknown = JSON.parse(raw);
    if (!value || typeof value !== 'object') return null;
    const g = value as Record<string, unknown>;
    const fields = ['x', 'y', 'width', 'height'] as const;
    if (!fields.every((f) => typeof g[f] === 'number' && Number.isFinite(g[f]))) return null;
    return { x: g.x as number, y: g.y as number, width: g.width as number, height: g.height as number };
  } catch {
    return null;
  }
}

export function storeGeometry(storage: Pick<Storage, 'setItem'> | null, g: PanelGeometry): void {
  try {
    storage?.setItem(GEOMETRY_KEY, JSON.stringify(g));
  } catch {
    // a full or closed storage only loses the remembered place
  }
}
