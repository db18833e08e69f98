// The view preferences of this device as a window starts with them. Every read falls back to the
// default on a missing or malformed value.

export type Theme = 'light' | 'dark';
export type WindowMode = 'external' | 'internal';
export type HeaderControlsSize = 'compact' | 'comfortable' | 'large' | 'xlarge';
export type HeaderMode = 'expanded' | 'toolbar' | 'hidden';
export type FocusMode = 'off' | 'card' | 'column';

export interface HeaderLayout {
  board: HeaderMode;
  storyMap: HeaderMode;
  showFileInToolbar: boolean;
}

export interface SmoothScroll {
  enabled: boolean;
  distance: number;
  smoothness: number;
}

export interface ViewPreferences {
  theme: Theme;
  appViewScale: number;
  uiFontFamily: string;
  windowMode: WindowMode;
  headerControlsSize: HeaderControlsSize;
  headerLayout: HeaderLayout;
  smoothScroll: SmoothScroll;
  focusMode: FocusMode;
  focusDimmingIntensity: number;
}

export const BOARD_PANEL_WIDTH = { min: 168, max: 420, fallback: 208 } as const;

function stored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function storedJson(key: string): unknown {
  const text = stored(key);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

// A number inside the range, on the step grid counted from the minimum.
export function stepped(value: unknown, min: number, max: number, step: number, fallback: number): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  if (typeof n !== 'number' || !Number.isFinite(n)) return fallback;
  const clamped = Math.min(max, Math.max(min, n));
  const snapped = min + Math.round((clamped - min) / step) * step;
  return Number(snapped.toFixed(4));
}

export function cleanBoardPanelWidth(value: unknown): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  if (typeof n !== 'number' || !Number.isFinite(n)) return BOARD_PANEL_WIDTH.fallback;
  return Math.round(Math.min(BOARD_PANEL_WIDTH.max, Math.max(BOARD_PANEL_WIDTH.min, n)));
}

export const HEADER_MODES = ['expanded', 'toolbar', 'hidden'] as const;

export function headerLayout(raw: unknown): HeaderLayout {
  const r = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  // Board and story map share one mode.
  const mode = oneOf(r.board ?? r.storyMap, HEADER_MODES, 'expanded');
  return {
    board: mode,
    storyMap: mode,
    showFileInToolbar: typeof r.showFileInToolbar === 'boolean' ? r.showFileInToolbar : true,
  };
}

export function smoothScroll(raw: unknown): SmoothScroll {
  const r = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  return {
    enabled: typeof r.enabled === 'boolean' ? r.enabled : true,
    distance: stepped(r.distance, 0.15, 1, 0.05, 0.38),
    smoothness: stepped(r.smoothness, 0, 100, 5, 55),
  };
}

export function storedViewPreferences(): ViewPreferences {
  const font = stored('kanban_ui_font_family');
  return {
    theme: oneOf(stored('kanban_theme'), ['light', 'dark'], 'light'),
    appViewScale: stepped(stored('kanban_app_view_scale'), 0.8, 1.4, 0.1, 1),
    uiFontFamily: font !== null && font.trim() !== '' ? font.trim() : 'system',
    windowMode: oneOf(stored('kanban_window_mode'), ['external', 'internal'], 'external'),
    headerControlsSize: oneOf(
      stored('kanban_header_controls_size'),
      ['compact', 'comfortable', 'large', 'xlarge'],
      'comfortable',
    ),
    headerLayout: headerLayout(storedJson('kanban_header_layout')),
    smoothScroll: smoothScroll(storedJson('kanban_smooth_scroll')),
    focusMode: oneOf(stored('kanban_focus_mode'), ['off', 'card', 'column'], 'off'),
    focusDimmingIntensity: stepped(stored('kanban_focus_dimming_intensity'), 20, 90, 5, 60),
  };
}

export function storedBoardPanelWidth(): number {
  return cleanBoardPanelWidth(stored('kanban_board_panel_width'));
}
