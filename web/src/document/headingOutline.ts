// A board's heading outline settings (`heading_outline`).
import { isRecord, isTrue, pick, type RawRecord } from './values';

export type HeadingLevel = 1 | 2 | 3 | 4 | 5 | 6;
export const HEADING_LEVELS: readonly HeadingLevel[] = [1, 2, 3, 4, 5, 6];

export interface HeadingOutlineLevel {
  label: string;
  color: string;
}

export interface HeadingOutline {
  enabled: boolean;
  indent: boolean;
  colors: boolean;
  showInPlay: boolean;
  exportMode: 'keep' | 'omit';
  levels: Record<HeadingLevel, HeadingOutlineLevel>;
}

const DEFAULT_LEVEL_COLOURS: Record<HeadingLevel, string> = {
  1: '#9662ba',
  2: '#387cb4',
  3: '#198980',
  4: '#a77624',
  5: '#b65b74',
  6: '#687aa3',
};

export function createDefaultHeadingOutline(): HeadingOutline {
  const levels = {} as Record<HeadingLevel, HeadingOutlineLevel>;
  for (const level of HEADING_LEVELS) levels[level] = { label: '', color: DEFAULT_LEVEL_COLOURS[level] };
  return { enabled: false, indent: false, colors: false, showInPlay: false, exportMode: 'keep', levels };
}

function levelEntry(rawLevels: unknown, level: HeadingLevel): unknown {
  if (Array.isArray(rawLevels)) return rawLevels[level - 1];
  return pick(rawLevels, String(level));
}

export function normalizeHeadingOutline(raw: unknown): HeadingOutline {
  const outline = createDefaultHeadingOutline();
  if (!isRecord(raw)) return outline;
  outline.enabled = isTrue(pick(raw, 'enabled'));
  outline.indent = isTrue(pick(raw, 'indent'));
  outline.colors = isTrue(pick(raw, 'colors'));
  outline.showInPlay = isTrue(pick(raw, 'show_in_play', 'showInPlay'));
  outline.exportMode = pick(raw, 'export_mode', 'exportMode') === 'omit' ? 'omit' : 'keep';
  const rawLevels = pick(raw, 'levels');
  for (const level of HEADING_LEVELS) {
    const entry = levelEntry(rawLevels, level);
    const label = pick(entry, 'label');
    const colour = pick(entry, 'color');
    outline.levels[level] = {
      label: typeof label === 'string' ? label.replace(/\r\n|\r|\n/g, ' ').trim() : '',
      color:
        typeof colour === 'string' && /^#[0-9a-f]{6}$/i.test(colour.trim())
          ? colour.trim().toLowerCase()
          : DEFAULT_LEVEL_COLOURS[level],
    };
  }
  return outline;
}

export function headingOutlineIsDefault(outline: HeadingOutline): boolean {
  return JSON.stringify(outline) === JSON.stringify(createDefaultHeadingOutline());
}

export function headingOutlineToYaml(outline: HeadingOutline): RawRecord {
  const levels: RawRecord = {};
  for (const level of HEADING_LEVELS) {
    levels[level] = { label: outline.levels[level].label, color: outline.levels[level].color };
  }
  return {
    enabled: outline.enabled,
    indent: outline.indent,
    colors: outline.colors,
    levels,
    show_in_play: outline.showInPlay,
    export_mode: outline.exportMode,
  };
}
