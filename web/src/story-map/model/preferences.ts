// The map's view preferences and the rules that bring any stored value into their ranges.
import { isRecord } from './ids';

export const SCROLL_MODES = ['auto', 'pan', 'zoom'] as const;
export type ScrollMode = (typeof SCROLL_MODES)[number];

export interface MapViewSwitches {
  canvas: boolean;
  grid: boolean;
  snap: boolean;
  minimap: boolean;
  reader: boolean;
  outline: boolean;
  inspector: boolean;
  library: boolean;
  selections: boolean;
  cues: boolean;
  readerHeaders: boolean;
  readerSeparators: boolean;
  activeBoardOnly: boolean;
  autoFitBoard: boolean;
  scrollMode: ScrollMode;
}

export interface MapTypography {
  fontFamily: string;
  textScale: number;
  lineHeight: number;
  lineLength: number;
}

export type DisplayMode = 'off' | 'badge' | 'embed';
export interface CardDisplayOverrides {
  tagVisibility?: 'all' | 'free' | 'none';
  showDates?: boolean;
  showImportance?: boolean;
  showImages?: boolean;
  renderMarkdown?: boolean;
  renderFountain?: boolean;
  rawMode?: boolean;
  pdfDisplay?: DisplayMode;
  mermaidDisplay?: DisplayMode;
  plotDisplay?: DisplayMode;
  audioDisplay?: DisplayMode;
}

export type QuickExport = 'file-markdown' | 'file-text' | 'clipboard-markdown' | 'clipboard-text';

export interface StoryMapPreferences {
  view: MapViewSwitches;
  readerCounts: { words: boolean; chars: boolean; readingTime: boolean };
  fullWidth: null | 'canvas' | 'reader';
  readerHeader: 'expanded' | 'toolbar' | 'hidden';
  marqueeMode: 'directional' | 'full' | 'partial';
  nodeTypography: MapTypography;
  readerTypography: MapTypography;
  nodeDisplay: CardDisplayOverrides;
  readerDisplay: CardDisplayOverrides;
  quickExport: QuickExport;
}

const SWITCH_DEFAULTS: Omit<MapViewSwitches, 'scrollMode'> = {
  canvas: true,
  grid: true,
  snap: false,
  minimap: false,
  reader: true,
  outline: false,
  inspector: true,
  library: true,
  selections: false,
  cues: false,
  readerHeaders: true,
  readerSeparators: true,
  activeBoardOnly: false,
  autoFitBoard: false,
};

const FONT_IDS = new Set(['system', 'noto_sans', 'source_serif_4', 'atkinson_hyperlegible', 'courier_prime']);
const CUSTOM_FONT = /^custom_[a-z0-9][a-z0-9_]{0,63}$/;

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

export function normalizeFontFamily(value: unknown): string {
  if (value === undefined || value === null || value === 'default') return 'default';
  if (typeof value !== 'string') return 'system';
  let id = value.trim().toLowerCase().replace(/[\s-]+/g, '_');
  if (id === 'default') return 'default';
  if (FONT_IDS.has(id)) return id;
  // A family's italic and bold faces stand for the family.
  id = id.replace(/(_(italic|bold|bold_italic|bolditalic))+$/, '');
  return CUSTOM_FONT.test(id) ? id : 'system';
}

function normalizeTypography(value: unknown, minScale: number): MapTypography {
  const v = isRecord(value) ? value : {};
  return {
    fontFamily: normalizeFontFamily(v.fontFamily),
    textScale: clamp(numberOr(v.textScale, 1), minScale, 1.4),
    lineHeight: clamp(numberOr(v.lineHeight, 1.6), 1, 2.4),
    lineLength: Math.round(clamp(numberOr(v.lineLength, 75), 40, 120)),
  };
}

const DISPLAY: readonly DisplayMode[] = ['off', 'badge', 'embed'];
const BOOLEAN_OVERRIDES = ['showDates', 'showImportance', 'showImages', 'renderMarkdown', 'renderFountain', 'rawMode'] as const;
const MODE_OVERRIDES = ['pdfDisplay', 'mermaidDisplay', 'plotDisplay', 'audioDisplay'] as const;

function snake(name: string): string {
  return name.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);
}

export function normalizeDisplay(value: unknown): CardDisplayOverrides {
  const out: CardDisplayOverrides = {};
  if (!isRecord(value)) return out;
  const read = (name: string): unknown => (name in value ? value[name] : value[snake(name)]);
  const tags = read('tagVisibility');
  if (tags === true) out.tagVisibility = 'all';
  else if (tags === false) out.tagVisibility = 'none';
  else if (tags === 'all' || tags === 'free' || tags === 'none') out.tagVisibility = tags;
  for (const name of BOOLEAN_OVERRIDES) {
    const v = read(name);
    if (typeof v === 'boolean') out[name] = v;
  }
  for (const name of MODE_OVERRIDES) {
    const v = read(name);
    if (typeof v === 'string' && (DISPLAY as readonly string[]).includes(v)) out[name] = v as DisplayMode;
  }
  return out;
}

function normalizeSwitches(value: unknown): MapViewSwitches {
  const v = isRecord(value) ? value : {};
  const out = { ...SWITCH_DEFAULTS } as MapViewSwitches;
  for (const name of Object.keys(SWITCH_DEFAULTS) as (keyof typeof SWITCH_DEFAULTS)[]) {
    if (typeof v[name] === 'boolean') out[name] = v[name] as boolean;
  }
  out.scrollMode = v.scrollZoom === true && v.scrollMode === undefined ? 'zoom' : oneOf(v.scrollMode, ['auto', 'pan', 'zoom'], 'auto');
  // One of the two panes is always shown.
  if (!out.canvas) out.reader = true;
  return out;
}

function normalizeQuickExport(value: unknown): QuickExport {
  if (value === undefined || value === null) return 'clipboard-text';
  return oneOf(value, ['file-markdown', 'file-text', 'clipboard-markdown', 'clipboard-text'], 'file-markdown');
}

export function normalizePreferences(value: unknown): StoryMapPreferences {
  const v = isRecord(value) ? value : {};
  const counts = isRecord(v.readerCounts) ? v.readerCounts : {};
  return {
    view: normalizeSwitches(v.view),
    readerCounts: {
      words: typeof counts.words === 'boolean' ? counts.words : true,
      chars: typeof counts.chars === 'boolean' ? counts.chars : true,
      readingTime: typeof counts.readingTime === 'boolean' ? counts.readingTime : true,
    },
    fullWidth: v.fullWidth === 'canvas' || v.fullWidth === 'reader' ? v.fullWidth : null,
    readerHeader: oneOf(v.readerHeader, ['expanded', 'toolbar', 'hidden'], 'expanded'),
    marqueeMode: oneOf(v.marqueeMode, ['directional', 'full', 'partial'], 'directional'),
    nodeTypography: normalizeTypography(v.nodeTypography, 0.8),
    readerTypography: normalizeTypography(v.readerTypography, 0.4),
    nodeDisplay: normalizeDisplay(v.nodeDisplay),
    readerDisplay: normalizeDisplay(v.readerDisplay),
    quickExport: normalizeQuickExport(v.quickExport),
  };
}

export function defaultPreferences(): StoryMapPreferences {
  return normalizePreferences(undefined);
}
