// Which side panels of the story map fit beside the canvas, and how wide each one is.

export type MapPanel = 'outline' | 'inspector' | 'library' | 'reader' | 'selections' | 'cues';

export const PANEL_ORDER: readonly MapPanel[] = ['outline', 'inspector', 'library', 'reader', 'selections', 'cues'];

export interface PanelSpec {
  min: number;
  max: number;
  width: number;
  key: string;
}

export const PANEL_SPECS: Record<MapPanel, PanelSpec> = {
  outline: { min: 220, max: 520, width: 280, key: 'tessmarch.storyMap.outlineWidth' },
  inspector: { min: 220, max: 520, width: 288, key: 'tessmarch.inspector.width' },
  library: { min: 240, max: 560, width: 300, key: 'tessmarch.storyLibrary.width' },
  reader: { min: 140, max: Number.POSITIVE_INFINITY, width: 360, key: 'tessmarch.storyMap.readerWidth' },
  selections: { min: 240, max: 560, width: 280, key: 'tessmarch.storyMap.selectionsWidth' },
  cues: { min: 220, max: 560, width: 300, key: 'tessmarch.storyMap.cuesWidth' },
};

export const PANEL_GUTTER = 7;
export const CANVAS_GUTTER = 24;
export const TOUCH_SINGLE_PANEL_BELOW = 700;

/** A stored width, or the default when it is missing, not a positive number or out of range. */
export function readPanelWidth(panel: MapPanel, stored: string | null | undefined): number {
  const spec = PANEL_SPECS[panel];
  const value = stored === null || stored === undefined || stored.trim() === '' ? Number.NaN : Number(stored);
  if (!Number.isFinite(value) || value <= 0 || value < spec.min || value > spec.max) return spec.width;
  return value;
}

export function allowedPanelCount(windowWidth: number, canvas: boolean): number {
  if (!canvas || windowWidth >= 2200) return PANEL_ORDER.length;
  if (windowWidth >= 1900) return 5;
  if (windowWidth >= 1600) return 4;
  if (windowWidth >= 1200) return 3;
  if (windowWidth >= 900) return 2;
  return 1;
}

const COMPANION: Partial<Record<MapPanel, MapPanel>> = { reader: 'cues', cues: 'reader' };

export interface PanelRequest {
  windowWidth: number;
  wanted: readonly MapPanel[];
  canvas: boolean;
  priority?: MapPanel;
  touch?: boolean;
  stored?: Partial<Record<MapPanel, number>>;
}

export interface PanelPlacement {
  panel: MapPanel;
  width: number;
  /** The resize limits while the other shown panels keep their minimums. */
  minWidth: number;
  maxWidth: number;
}

function priorityOrder(request: PanelRequest): MapPanel[] {
  const out: MapPanel[] = [];
  const add = (panel: MapPanel | undefined) => {
    if (panel && !out.includes(panel)) out.push(panel);
  };
  if (!request.canvas) add('reader');
  add(request.priority);
  if (request.priority) add(COMPANION[request.priority]);
  PANEL_ORDER.forEach(add);
  const wanted = new Set(request.wanted);
  if (!request.canvas) wanted.add('reader');
  return out.filter((panel) => wanted.has(panel));
}

export function layoutPanels(request: PanelRequest): PanelPlacement[] {
  const available = Math.max(0, request.windowWidth - (request.canvas ? CANVAS_GUTTER : 0));
  const byPriority = priorityOrder(request);
  const storedWidth = (panel: MapPanel) => request.stored?.[panel] ?? PANEL_SPECS[panel].width;
  if (request.touch && request.windowWidth < TOUCH_SINGLE_PANEL_BELOW) {
    const first = byPriority[0];
    return first ? [{ panel: first, width: request.windowWidth, minWidth: request.windowWidth, maxWidth: request.windowWidth }] : [];
  }
  const allowed = allowedPanelCount(request.windowWidth, request.canvas);
  const shown: MapPanel[] = [];
  let left = available;
  for (const panel of byPriority) {
    if (shown.length >= allowed) break;
    const need = PANEL_SPECS[panel].min + PANEL_GUTTER;
    if (shown.length > 0 && need > left) continue;
    shown.push(panel);
    left -= need;
  }
  const widths = new Map<MapPanel, number>();
  let rest = available - shown.length * PANEL_GUTTER;
  for (const panel of shown) {
    const width = Math.max(0, Math.min(PANEL_SPECS[panel].min, rest));
    widths.set(panel, width);
    rest -= width;
  }
  for (const panel of shown) {
    if (rest <= 0) break;
    const target = Math.min(PANEL_SPECS[panel].max, storedWidth(panel));
    const grow = Math.max(0, Math.min(rest, target - widths.get(panel)!));
    widths.set(panel, widths.get(panel)! + grow);
    rest -= grow;
  }
  if (!request.canvas && shown.includes('reader') && rest > 0) widths.set('reader', widths.get('reader')! + rest);
  const minimums = shown.reduce((sum, panel) => sum + PANEL_SPECS[panel].min + PANEL_GUTTER, 0);
  const ordered = PANEL_ORDER.filter((panel) => shown.includes(panel));
  return ordered.map((panel) => {
    const spec = PANEL_SPECS[panel];
    const others = minimums - spec.min - PANEL_GUTTER;
    return { panel, width: widths.get(panel)!, minWidth: spec.min, maxWidth: Math.max(spec.min, Math.min(spec.max, available - others - PANEL_GUTTER)) };
  });
}

export type PaneSwitch = 'outline' | 'inspector' | 'library' | 'reader' | 'selections' | 'cues' | 'canvas';

/**
 * The view after a panel is switched. From full width the previous layout comes back with the
 * panel shown; the canvas and the linear view never both go: hiding one shows the other.
 */
export function togglePane<P extends { fullWidth: null | 'canvas' | 'reader'; view: Record<PaneSwitch, boolean> }>(preferences: P, pane: PaneSwitch): P {
  if (preferences.fullWidth !== null) return { ...preferences, fullWidth: null, view: { ...preferences.view, [pane]: true } };
  const view = { ...preferences.view, [pane]: !preferences.view[pane] };
  if (pane === 'canvas' && !view.canvas && !view.reader) view.reader = true;
  if (pane === 'reader' && !view.reader && !view.canvas) view.canvas = true;
  return { ...preferences, view };
}

export type FullWidth = null | 'canvas' | 'reader';

/** The panes shown: in full width only that pane, else the view as switched. */
export function shownView<V extends Record<PaneSwitch, boolean>>(view: V, fullWidth: FullWidth): V {
  if (fullWidth === null) return view;
  const out = { ...view };
  for (const pane of ['outline', 'inspector', 'library', 'reader', 'selections', 'cues', 'canvas'] as const) out[pane] = pane === fullWidth;
  return out;
}

/** Full width for `pane`, or back to the previous layout when it already has it. */
export function toggleFullWidth<P extends { fullWidth: FullWidth }>(preferences: P, pane: 'canvas' | 'reader'): P {
  return { ...preferences, fullWidth: preferences.fullWidth === pane ? null : pane };
}
