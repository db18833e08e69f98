// What a document window keeps on this device: the interface language and welcome colours a
// document last set, and the last place the writer was in each document. Reads fall back to
// defaults; failed writes are ignored.
import type { DocumentHandle } from '../bridge';
import {
  createDefaultDocumentSettings,
  normalizeDocumentSettings,
  type DocumentSettings,
  type WelcomeScreenSettings,
} from '../document';
import { handleDocumentKey } from '../document-handle';
import { initialWorkspaceLanguage, normaliseLanguage, rememberLanguage } from '../i18n/language';

export const WELCOME_COLOURS_KEY = 'kanban_welcome_screen_settings';
export const LAST_ACTIVE_LOCATION_PREFIX = 'kanban_last_active_location:';
export const BOARD_PANEL_WIDTH_KEY = 'kanban_board_panel_width';

export interface StoredLocation {
  boardName: string | null;
  boardIndex: number | null;
  columnName: string | null;
  columnIndex: number | null;
}

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Storage may be full or disabled; the value is then not remembered.
  }
}

export function storedWelcomeColours(): WelcomeScreenSettings {
  const text = read(WELCOME_COLOURS_KEY);
  let raw: unknown = null;
  if (text !== null) {
    try {
      raw = JSON.parse(text);
    } catch {
      raw = null;
    }
  }
  return normalizeDocumentSettings({ welcomeScreen: raw }).welcomeScreen;
}

/** The settings of a window without a document: defaults with the device's language and colours. */
export function initialDocumentSettings(): DocumentSettings {
  const settings = createDefaultDocumentSettings();
  settings.language = initialWorkspaceLanguage();
  settings.welcomeScreen = storedWelcomeColours();
  return settings;
}

/** A loaded or changed document decides the language and colours the next window starts with. */
export function rememberDocumentAppearance(settings: DocumentSettings): void {
  const language = normaliseLanguage(settings.language);
  if (language) rememberLanguage(language);
  write(WELCOME_COLOURS_KEY, JSON.stringify(settings.welcomeScreen));
}

function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function index(value: unknown): number | null {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 ? value : null;
}

export function storedLocation(handle: DocumentHandle | null): StoredLocation | null {
  const key = handleDocumentKey(handle);
  if (key === '') return null;
  const raw = read(LAST_ACTIVE_LOCATION_PREFIX + key);
  if (raw === null) return null;
  try {
    const value = JSON.parse(raw) as Record<string, unknown>;
    if (!value || typeof value !== 'object') return null;
    return {
      boardName: text(value.boardName),
      boardIndex: index(value.boardIndex),
      columnName: text(value.columnName),
      columnIndex: index(value.columnIndex),
    };
  } catch {
    return null;
  }
}

export function rememberLocation(handle: DocumentHandle | null, location: StoredLocation): void {
  const key = handleDocumentKey(handle);
  if (key === '') return;
  write(LAST_ACTIVE_LOCATION_PREFIX + key, JSON.stringify(location));
}

export function rememberBoardPanelWidth(width: number): void {
  write(BOARD_PANEL_WIDTH_KEY, String(width));
}
