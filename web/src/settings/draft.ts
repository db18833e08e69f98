// The settings dialog's draft: read from the window when it opens, applied all at once on save.
import type { BoardSettings, BoardTypography, DocumentSettings } from '../document';
import type { DocumentWindowAction, DocumentWindowState } from '../document-state';
import type { FocusMode, HeaderControlsSize, SmoothScroll } from '../document-state/viewPreferences';
import type { ViewPreferenceAction } from '../document-state/viewPreferenceActions';
import { cleanFontFamily } from '../document/typography';
import { normaliseColour } from './colours';
import { resolvedColumnIds } from './columns';
import { themeForSave } from './themeEditing';

export interface SettingsDraft {
  language: DocumentSettings['language'];
  dateTimeFormat: string;
  storyOrganization: DocumentSettings['storyOrganization'];
  tags: string;
  breadcrumb: boolean;
  autoSortOnLoad: boolean;
  storyMapAppearance: DocumentSettings['storyMapAppearance'];
  autoSave: boolean;
  autoSaveDelayMs: number;
  backupRetention: number;
  appViewScale: number;
  uiFontFamily: string;
  headerControlsSize: HeaderControlsSize;
  smoothScroll: SmoothScroll;
  focusMode: FocusMode;
  focusDimmingIntensity: number;
  collapsePreviewLines: number;
  headingOutline: BoardSettings['headingOutline'];
  storyCues: DocumentSettings['storyCues'];
  storyCuePreferences: DocumentSettings['storyCuePreferences'];
  ai: DocumentSettings['ai'];
  welcomeScreen: DocumentSettings['welcomeScreen'];
  doneColumnId: string;
  archiveColumnId: string;
  refColumnId: string;
  renpyFile: string;
  typography: BoardTypography;
  theme: BoardSettings['theme'];
}

export const AUTO_SAVE_DELAY = { min: 300, max: 3_600_000 } as const;
export const BACKUP_RETENTION = { min: 1, max: 100 } as const;
export const SMOOTH_SCROLL_DEFAULTS: Readonly<SmoothScroll> = Object.freeze({ enabled: true, distance: 0.38, smoothness: 55 });

const clamp = (n: number, min: number, max: number) => Math.min(max, Math.max(min, n));

/** Whole milliseconds between 300 ms and one hour; anything not a number keeps `previous`. */
export function clampAutoSaveDelay(ms: number, previous: number = AUTO_SAVE_DELAY.min): number {
  if (!Number.isFinite(ms)) return previous;
  return Math.round(clamp(ms, AUTO_SAVE_DELAY.min, AUTO_SAVE_DELAY.max));
}

/** The custom interval field's entry, in seconds, as a delay. */
export function delayFromSeconds(entry: string, previous: number): number {
  const text = entry.trim().replace(',', '.');
  if (text === '') return previous;
  return clampAutoSaveDelay(Number(text) * 1000, previous);
}

export function clampBackupRetention(value: number, previous: number = 10): number {
  if (!Number.isFinite(value)) return previous;
  return Math.round(clamp(value, BACKUP_RETENTION.min, BACKUP_RETENTION.max));
}

export function clampPreviewLines(value: number): number {
  return Number.isFinite(value) ? Math.round(clamp(value, 1, 12)) : 3;
}

export function splitTags(text: string): string[] {
  return text
    .split(/[\n,]/)
    .map((tag) => tag.trim())
    .filter((tag) => tag !== '');
}

const copy = <T>(value: T): T => (value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T));

export function loadDraft(state: DocumentWindowState): SettingsDraft {
  const s = state.settings;
  const board = state.boards[state.activeBoard];
  const ids = board ? resolvedColumnIds(board) : { done: '', archive: '', ref: '' };
  return {
    language: s.language,
    dateTimeFormat: s.dateTimeFormat,
    storyOrganization: { ...s.storyOrganization },
    tags: s.tags.join('\n'),
    breadcrumb: s.breadcrumb,
    autoSortOnLoad: s.autoSortOnLoad,
    storyMapAppearance: { ...s.storyMapAppearance },
    autoSave: s.autoSave,
    autoSaveDelayMs: s.autoSaveDelayMs,
    backupRetention: s.backupRetention,
    appViewScale: state.appViewScale,
    uiFontFamily: state.uiFontFamily,
    headerControlsSize: state.headerControlsSize,
    smoothScroll: { ...state.smoothScroll },
    focusMode: state.focusMode,
    focusDimmingIntensity: state.focusDimmingIntensity,
    collapsePreviewLines: s.collapsePreviewLines,
    headingOutline: copy(board?.settings.headingOutline),
    storyCues: copy(s.storyCues),
    storyCuePreferences: copy(s.storyCuePreferences),
    ai: copy(s.ai),
    welcomeScreen: copy(s.welcomeScreen),
    doneColumnId: ids.done,
    archiveColumnId: ids.archive,
    refColumnId: ids.ref,
    renpyFile: board?.settings.renpyFile ?? '',
    typography: copy(board?.settings.typography ?? ({} as BoardTypography)),
    theme: copy(board?.settings.theme ?? ({} as BoardSettings['theme'])),
  };
}

/** The window preferences kept on this device; the window's reducer stores them. */
export type DeviceAction = Extract<
  ViewPreferenceAction,
  {
    type:
      | 'SET_APP_VIEW_SCALE'
      | 'SET_UI_FONT_FAMILY'
      | 'SET_HEADER_CONTROLS_SIZE'
      | 'SET_SMOOTH_SCROLL'
      | 'SET_FOCUS_MODE'
      | 'SET_FOCUS_DIMMING_INTENSITY';
  }
>;

export type SettingsSaveAction = DeviceAction | DocumentWindowAction;

export interface SaveSeams {
  /** Lets the AI category commit its pending edits; false stops the save. */
  commitAi?: () => boolean | Promise<boolean>;
  /** Stores this document's story export destinations; false or a throw stops the save. */
  saveExportDestinations?: () => boolean | Promise<boolean>;
}

export type SaveOutcome = 'saved' | 'aiRefused' | 'exportFailed';

function normaliseColours<T extends object>(set: T): T {
  return Object.fromEntries(Object.entries(set).map(([key, value]) => [key, typeof value === 'string' ? normaliseColour(value) : value])) as T;
}

function columnName(state: DocumentWindowState, id: string): string | null {
  if (id === '') return null;
  return state.boards[state.activeBoard]?.columns.find((c) => c.id === id)?.name ?? null;
}

/** Applies the draft in the order the window expects: device, document, then the active board. */
export async function saveDraft(
  draft: SettingsDraft,
  state: DocumentWindowState,
  dispatch: (action: SettingsSaveAction) => void,
  seams: SaveSeams = {},
): Promise<SaveOutcome> {
  if (seams.commitAi && !(await seams.commitAi())) return 'aiRefused';
  if (seams.saveExportDestinations) {
    const stored = await Promise.resolve()
      .then(seams.saveExportDestinations)
      .catch(() => false);
    if (!stored) return 'exportFailed';
  }
  dispatch({ type: 'SET_APP_VIEW_SCALE', scale: draft.appViewScale });
  dispatch({ type: 'SET_UI_FONT_FAMILY', family: cleanFontFamily(draft.uiFontFamily) });
  dispatch({ type: 'SET_HEADER_CONTROLS_SIZE', size: draft.headerControlsSize });
  dispatch({ type: 'SET_SMOOTH_SCROLL', smoothScroll: { ...draft.smoothScroll } });
  dispatch({ type: 'SET_FOCUS_MODE', mode: draft.focusMode });
  dispatch({ type: 'SET_FOCUS_DIMMING_INTENSITY', intensity: draft.focusDimmingIntensity });
  dispatch({
    type: 'UPDATE_SETTINGS',
    settings: {
      storyMapAppearance: draft.storyMapAppearance,
      storyCues: draft.storyCues,
      storyCuePreferences: draft.storyCuePreferences,
      language: draft.language,
      dateTimeFormat: draft.dateTimeFormat,
      storyOrganization: draft.storyOrganization,
      tags: splitTags(draft.tags),
      breadcrumb: draft.breadcrumb,
      autoSortOnLoad: draft.autoSortOnLoad,
      autoSave: draft.autoSave,
      autoSaveDelayMs: clampAutoSaveDelay(draft.autoSaveDelayMs, state.settings.autoSaveDelayMs),
      backupRetention: clampBackupRetention(draft.backupRetention, state.settings.backupRetention),
      collapsePreviewLines: clampPreviewLines(draft.collapsePreviewLines),
      welcomeScreen: {
        light: normaliseColours(draft.welcomeScreen.light),
        dark: normaliseColours(draft.welcomeScreen.dark),
      },
      ai: draft.ai,
    },
  });
  if (state.boards[state.activeBoard]) {
    const renpy = draft.renpyFile.trim();
    const settings: Partial<BoardSettings> = {
      theme: themeForSave(draft.theme),
      doneColumnName: columnName(state, draft.doneColumnId),
      archiveColumnName: columnName(state, draft.archiveColumnId),
      refColumnName: columnName(state, draft.refColumnId),
      renpyFile: renpy === '' ? null : renpy,
      typography: draft.typography,
    };
    if (draft.headingOutline !== undefined) settings.headingOutline = draft.headingOutline;
    dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex: state.activeBoard, settings });
  }
  return 'saved';
}
