// The widths of the in-window side panels, remembered on this device.

export interface PanelWidthRule {
  key: string;
  fallback: number;
  min: number;
  max: number;
}

export const READ_PANEL_WIDTH: PanelWidthRule = { key: 'kanban_surface_read_panel_width', fallback: 420, min: 320, max: 640 };
export const INSPECTOR_PANEL_WIDTH: PanelWidthRule = {
  key: 'kanban_surface_inspector_panel_width',
  fallback: 280,
  min: 120,
  max: 720,
};

/** A stored width counts only when it is a finite number inside the range; it is then rounded. */
export function cleanStoredWidth(value: unknown, rule: PanelWidthRule): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  if (typeof n !== 'number' || !Number.isFinite(n) || n < rule.min || n > rule.max) return rule.fallback;
  return Math.round(n);
}

/** A width set by the writer or restored: rounded and kept in the range. */
export function clampWidth(value: unknown, rule: PanelWidthRule): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return rule.fallback;
  return Math.round(Math.min(rule.max, Math.max(rule.min, value)));
}

export function readPanelWidth(rule: PanelWidthRule): number {
  try {
    return cleanStoredWidth(localStorage.getItem(rule.key), rule);
  } catch {
    return rule.fallback;
  }
}

export function storePanelWidth(rule: PanelWidthRule, width: number): void {
  try {
    localStorage.setItem(rule.key, String(clampWidth(width, rule)));
  } catch {
    // Storage may be full or disabled; the width is then not remembered.
  }
}
