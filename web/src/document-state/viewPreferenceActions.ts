// The device's view preferences as actions: each cleans its value, stores it on this device and
// updates the window. An unchanged value changes nothing.
import type { DocumentWindowState } from './state';
import {
  HEADER_MODES,
  oneOf,
  smoothScroll,
  stepped,
  type FocusMode,
  type HeaderControlsSize,
  type HeaderMode,
  type SmoothScroll,
  type Theme,
  type WindowMode,
} from './viewPreferences';

export type ViewPreferenceAction =
  | { type: 'SET_THEME'; theme: Theme }
  /** This window only: nothing is stored. */
  | { type: 'SET_WINDOW_THEME'; theme: Theme }
  | { type: 'SET_APP_VIEW_SCALE'; scale: number }
  | { type: 'SET_UI_FONT_FAMILY'; family: string }
  | { type: 'SET_WINDOW_MODE'; mode: WindowMode }
  | { type: 'SET_HEADER_CONTROLS_SIZE'; size: HeaderControlsSize }
  | { type: 'SET_HEADER_MODE'; mode: HeaderMode }
  | { type: 'SET_HEADER_TOOLBAR_FILE'; show: boolean }
  | { type: 'SET_SMOOTH_SCROLL'; smoothScroll: Partial<SmoothScroll> }
  | { type: 'SET_FOCUS_MODE'; mode: FocusMode }
  | { type: 'SET_FOCUS_DIMMING_INTENSITY'; intensity: number };

export const VIEW_PREFERENCE_ACTION_TYPES: ReadonlySet<string> = new Set<ViewPreferenceAction['type']>([
  'SET_THEME',
  'SET_WINDOW_THEME',
  'SET_APP_VIEW_SCALE',
  'SET_UI_FONT_FAMILY',
  'SET_WINDOW_MODE',
  'SET_HEADER_CONTROLS_SIZE',
  'SET_HEADER_MODE',
  'SET_HEADER_TOOLBAR_FILE',
  'SET_SMOOTH_SCROLL',
  'SET_FOCUS_MODE',
  'SET_FOCUS_DIMMING_INTENSITY',
]);

export const VIEW_PREFERENCE_KEYS = {
  theme: 'kanban_theme',
  appViewScale: 'kanban_app_view_scale',
  uiFontFamily: 'kanban_ui_font_family',
  windowMode: 'kanban_window_mode',
  headerControlsSize: 'kanban_header_controls_size',
  headerLayout: 'kanban_header_layout',
  smoothScroll: 'kanban_smooth_scroll',
  focusMode: 'kanban_focus_mode',
  focusDimmingIntensity: 'kanban_focus_dimming_intensity',
} as const;

function store(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Storage may be full or disabled; the preference then lasts for this window only.
  }
}

type Field = keyof typeof VIEW_PREFERENCE_KEYS;

function set<F extends Field>(state: DocumentWindowState, field: F, value: DocumentWindowState[F], stored: string | null): DocumentWindowState {
  if (JSON.stringify(state[field]) === JSON.stringify(value)) return state;
  if (stored !== null) store(VIEW_PREFERENCE_KEYS[field], stored);
  return { ...state, [field]: value };
}

const THEMES = ['light', 'dark'] as const;

export function reduceViewPreference(state: DocumentWindowState, action: ViewPreferenceAction): DocumentWindowState {
  switch (action.type) {
    case 'SET_THEME': {
      const theme = oneOf(action.theme, THEMES, state.theme);
      return set(state, 'theme', theme, theme);
    }
    case 'SET_WINDOW_THEME':
      return set(state, 'theme', oneOf(action.theme, THEMES, state.theme), null);
    case 'SET_APP_VIEW_SCALE': {
      const scale = stepped(action.scale, 0.8, 1.4, 0.1, state.appViewScale);
      return set(state, 'appViewScale', scale, String(scale));
    }
    case 'SET_UI_FONT_FAMILY': {
      const family = typeof action.family === 'string' && action.family.trim() !== '' ? action.family.trim() : 'system';
      return set(state, 'uiFontFamily', family, family);
    }
    case 'SET_WINDOW_MODE': {
      const mode = oneOf(action.mode, ['external', 'internal'] as const, state.windowMode);
      return set(state, 'windowMode', mode, mode);
    }
    case 'SET_HEADER_CONTROLS_SIZE': {
      const size = oneOf(action.size, ['compact', 'comfortable', 'large', 'xlarge'] as const, state.headerControlsSize);
      return set(state, 'headerControlsSize', size, size);
    }
    case 'SET_HEADER_MODE': {
      // Board and story map share one mode.
      const mode = oneOf(action.mode, HEADER_MODES, state.headerLayout.board);
      const layout = { ...state.headerLayout, board: mode, storyMap: mode };
      return set(state, 'headerLayout', layout, JSON.stringify(layout));
    }
    case 'SET_HEADER_TOOLBAR_FILE': {
      if (typeof action.show !== 'boolean') return state;
      const layout = { ...state.headerLayout, showFileInToolbar: action.show };
      return set(state, 'headerLayout', layout, JSON.stringify(layout));
    }
    case 'SET_SMOOTH_SCROLL': {
      const next = smoothScroll({ ...state.smoothScroll, ...action.smoothScroll });
      return set(state, 'smoothScroll', next, JSON.stringify(next));
    }
    case 'SET_FOCUS_MODE': {
      const mode = oneOf(action.mode, ['off', 'card', 'column'] as const, state.focusMode);
      return set(state, 'focusMode', mode, mode);
    }
    case 'SET_FOCUS_DIMMING_INTENSITY': {
      const intensity = stepped(action.intensity, 20, 90, 5, state.focusDimmingIntensity);
      return set(state, 'focusDimmingIntensity', intensity, String(intensity));
    }
  }
}
