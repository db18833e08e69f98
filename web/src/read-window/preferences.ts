// The Read View's choices on this device. A stored value out of its range is not clamped but
// read as the default: it was not written by this version.
import { readStored, removeStored, writeStored } from './storage';

export type CompanionScopeMode = 'board' | 'follow' | 'columns' | 'allBoards';
export type CompanionCountMetric = 'words' | 'readingTime' | 'lines' | 'chars';

export const COMPANION_KEYS = {
  scopeMode: 'kanban_companion_scope_mode',
  selectedColumns: 'kanban_companion_selected_columns',
  fontScale: 'kanban_companion_font_scale',
  fontFamily: 'kanban_companion_font_family',
  lineHeight: 'kanban_companion_line_height',
  theme: 'kanban_companion_theme',
  countMetric: 'kanban_companion_count_metric',
} as const;

export const FONT_SCALE = { min: 0.7, max: 1.8, step: 0.1, default: 1 };
export const LINE_HEIGHT = { min: 1.2, max: 2.4, step: 0.1, start: 1.6 };

const SCOPE_MODES: readonly CompanionScopeMode[] = ['board', 'follow', 'columns', 'allBoards'];
const METRICS: readonly CompanionCountMetric[] = ['words', 'readingTime', 'lines', 'chars'];

const round = (n: number, digits: number) => Math.round(n * 10 ** digits) / 10 ** digits;
const EPSILON = 1e-9;

function storedNumber(key: string, min: number, max: number): number | null {
  const raw = readStored(key);
  if (raw === null || raw.trim() === '') return null;
  const n = Number(raw);
  return Number.isFinite(n) && n >= min - EPSILON && n <= max + EPSILON ? n : null;
}

export function readScopeMode(): CompanionScopeMode {
  const raw = readStored(COMPANION_KEYS.scopeMode);
  return SCOPE_MODES.includes(raw as CompanionScopeMode) ? (raw as CompanionScopeMode) : 'board';
}

export function storeScopeMode(mode: CompanionScopeMode): void {
  writeStored(COMPANION_KEYS.scopeMode, mode);
}

export function readSelectedColumns(): string[] {
  try {
    const value: unknown = JSON.parse(readStored(COMPANION_KEYS.selectedColumns) ?? '[]');
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === 'string') : [];
  } catch {
    return [];
  }
}

export function storeSelectedColumns(ids: readonly string[]): void {
  writeStored(COMPANION_KEYS.selectedColumns, JSON.stringify(ids));
}

export function readFontScale(): number {
  return storedNumber(COMPANION_KEYS.fontScale, FONT_SCALE.min, FONT_SCALE.max) ?? FONT_SCALE.default;
}

/** One step smaller or larger, or the same value at the end of the range. */
export function stepFontScale(current: number, direction: 1 | -1): number {
  const next = round(current + direction * FONT_SCALE.step, 2);
  return next < FONT_SCALE.min - EPSILON || next > FONT_SCALE.max + EPSILON ? current : next;
}

export function storeFontScale(scale: number): void {
  writeStored(COMPANION_KEYS.fontScale, String(round(scale, 2)));
}

export function readFontFamily(): string | null {
  const raw = readStored(COMPANION_KEYS.fontFamily);
  return raw && raw.trim() !== '' ? raw : null;
}

export function storeFontFamily(id: string | null): void {
  if (id === null) removeStored(COMPANION_KEYS.fontFamily);
  else writeStored(COMPANION_KEYS.fontFamily, id);
}

/** The stored line height, or null for the default. */
export function readLineHeight(): number | null {
  return storedNumber(COMPANION_KEYS.lineHeight, LINE_HEIGHT.min, LINE_HEIGHT.max);
}

export function stepLineHeight(current: number | null, direction: 1 | -1): number | null {
  const from = current ?? LINE_HEIGHT.start;
  const next = round(from + direction * LINE_HEIGHT.step, 1);
  return next < LINE_HEIGHT.min - EPSILON || next > LINE_HEIGHT.max + EPSILON ? current : next;
}

export function storeLineHeight(value: number | null): void {
  if (value === null) removeStored(COMPANION_KEYS.lineHeight);
  else writeStored(COMPANION_KEYS.lineHeight, String(value));
}

export function readCompanionTheme(): 'light' | 'dark' | null {
  const raw = readStored(COMPANION_KEYS.theme);
  return raw === 'light' || raw === 'dark' ? raw : null;
}

export function storeCompanionTheme(theme: 'light' | 'dark'): void {
  writeStored(COMPANION_KEYS.theme, theme);
}

export function readCountMetric(): CompanionCountMetric {
  const raw = readStored(COMPANION_KEYS.countMetric);
  return METRICS.includes(raw as CompanionCountMetric) ? (raw as CompanionCountMetric) : 'words';
}

export function storeCountMetric(metric: CompanionCountMetric): void {
  writeStored(COMPANION_KEYS.countMetric, metric);
}
