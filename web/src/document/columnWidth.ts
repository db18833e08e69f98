// Column widths of a board (`column_width`): a default and per-position overrides.
import { isRecord, pick, type RawRecord } from './values';

export const COLUMN_WIDTH_PRESETS = ['very_narrow', 'narrow', 'normal', 'wide', 'full_width'] as const;
export type ColumnWidthPreset = (typeof COLUMN_WIDTH_PRESETS)[number];
/** A preset, or a custom width in pixels. */
export type ColumnWidth = ColumnWidthPreset | number;

export interface ColumnWidthSettings {
  default: ColumnWidth;
  /** Zero-based column position to width. */
  columns: Record<number, ColumnWidth>;
}

const aliases: Record<string, ColumnWidthPreset> = {
  verynarrow: 'very_narrow',
  vn: 'very_narrow',
  n: 'narrow',
  standard: 'normal',
  s: 'normal',
  w: 'wide',
  fullwidth: 'full_width',
  fw: 'full_width',
};

const MIN_CUSTOM = 72;
const MAX_CUSTOM = 960;

function customWidth(px: number): number {
  return Math.min(MAX_CUSTOM, Math.max(MIN_CUSTOM, Math.round(px)));
}

/** A preset name (with its aliases) or a pixel count; anything else is `normal`. */
export function parseColumnWidth(value: unknown): ColumnWidth {
  if (typeof value === 'number' && Number.isFinite(value)) return customWidth(value);
  if (typeof value !== 'string') return 'normal';
  const pixels = /^\s*(\d+(?:\.\d+)?)\s*(?:px)?\s*$/i.exec(value);
  if (pixels) return customWidth(Number(pixels[1]));
  const word = value.trim().toLowerCase().replace(/[ \-]+/g, '_');
  if ((COLUMN_WIDTH_PRESETS as readonly string[]).includes(word)) return word as ColumnWidthPreset;
  return Object.prototype.hasOwnProperty.call(aliases, word) ? aliases[word]! : 'normal';
}

/** `2: wide, 3=narrow`: one-based positions; null when the text is not in that form. */
function parseOverrideText(text: string): Record<number, ColumnWidth> | null {
  const columns: Record<number, ColumnWidth> = {};
  const entries = text.split(',').map((entry) => entry.trim()).filter((entry) => entry !== '');
  if (entries.length === 0) return null;
  for (const entry of entries) {
    const match = /^(\d+)(?:\s*[:=-]\s*|\s+|(?=[A-Za-z]))(\S.*)$/.exec(entry);
    if (!match || Number(match[1]) < 1) return null;
    columns[Number(match[1]) - 1] = parseColumnWidth(match[2]);
  }
  return columns;
}

function parseOverrides(raw: unknown): Record<number, ColumnWidth> {
  if (typeof raw === 'string') return parseOverrideText(raw) ?? {};
  const columns: Record<number, ColumnWidth> = {};
  if (!isRecord(raw)) return columns;
  for (const [key, value] of Object.entries(raw)) {
    if (/^\d+$/.test(key.trim())) columns[Number(key.trim())] = parseColumnWidth(value);
  }
  return columns;
}

export function normalizeColumnWidth(raw: unknown): ColumnWidthSettings {
  if (typeof raw === 'string') {
    const columns = parseOverrideText(raw);
    return columns ? { default: 'normal', columns } : { default: parseColumnWidth(raw), columns: {} };
  }
  if (typeof raw === 'number') return { default: parseColumnWidth(raw), columns: {} };
  if (!isRecord(raw)) return { default: 'normal', columns: {} };
  const fallbackDefault = pick(raw, 'default', 'default_preset', 'defaultPreset');
  return {
    default: fallbackDefault === undefined ? 'normal' : parseColumnWidth(fallbackDefault),
    columns: parseOverrides(pick(raw, 'columns', 'overrides')),
  };
}

/** Overrides for positions the board does not have are dropped. */
export function dropOverridesBeyond(settings: ColumnWidthSettings, columnCount: number): ColumnWidthSettings {
  const columns: Record<number, ColumnWidth> = {};
  for (const [key, value] of Object.entries(settings.columns)) {
    if (Number(key) < columnCount) columns[Number(key)] = value;
  }
  return { default: settings.default, columns };
}

export function columnWidthToYaml(settings: ColumnWidthSettings): RawRecord {
  const out: RawRecord = { default: settings.default };
  const positions = Object.keys(settings.columns).map(Number).sort((a, b) => a - b);
  if (positions.length > 0) {
    const columns = new Map<number, ColumnWidth>();
    for (const position of positions) columns.set(position, settings.columns[position]!);
    out.columns = columns;
  }
  return out;
}
