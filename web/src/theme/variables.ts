// The style variables of a board's light and dark sets and of its story map.
import type { BoardTheme, StoryMapColourName, StoryMapColours } from '../document/boardTheme';
import { STORY_MAP_COLOUR_NAMES } from '../document/boardTheme';
import { cssColour, hslOf, type ThemeMode } from './colour';
import { accentLight, importanceBorder, tagText, type ThemeColours } from './derive';
import { importanceBadgeText, readableTextColor } from './readable';

const prefix = (mode: ThemeMode) => (mode === 'light' ? '--color-' : '--color-dark-');

/** `--color-*` (light) or `--color-dark-*` (dark) for one set. */
export function setVariables(set: ThemeColours, mode: ThemeMode): Record<string, string> {
  const p = prefix(mode);
  const entries: Array<[string, string]> = [
    ['bg', set.boardBg],
    ['bg-secondary', set.cardBg],
    ['card-preview', set.previewBg],
    ['card-edit', set.editBg],
    ['bg-tertiary', set.columnBg],
    ['border', set.border],
    ['tag', set.tagBg],
    ['tag-text', tagText(set.tagBg, mode)],
    ['important-1', set.important1Bg],
    ['important-1-border', importanceBorder(set.important1Bg, mode)],
    ['important-2', set.important2Bg],
    ['important-2-border', importanceBorder(set.important2Bg, mode)],
    ['important-3', set.important3Bg],
    ['important-3-border', importanceBorder(set.important3Bg, mode)],
    // Badge text stays readable on the importance colour as it shows over column and board.
    ['important-1-text', importanceBadgeText(set.important1Bg, set.columnBg, set.boardBg)],
    ['important-2-text', importanceBadgeText(set.important2Bg, set.columnBg, set.boardBg)],
    ['important-3-text', importanceBadgeText(set.important3Bg, set.columnBg, set.boardBg)],
    ['text-muted', set.textMuted],
    ['accent', set.accent],
    ['accent-light', accentLight(set.accent, mode)],
  ];
  return Object.fromEntries(entries.map(([name, value]) => [`${p}${name}`, cssColour(value)]));
}

export const STORY_MAP_DEFAULTS: Record<ThemeMode, Record<StoryMapColourName, string>> = {
  light: {
    standard: '#64748b', scene: '#087e8b', start: '#16804c', choice: '#8544c7', ending: '#256ac4', note: '#986400', merge: '#4960ae',
    alt: '#b24575', selection: '#a25c00', path: '#13785b', connection: '#239a2b', handle: '#239a2b', branches: '#256bb1',
  },
  dark: {
    standard: '#b0bac9', scene: '#53c7d2', start: '#64d699', choice: '#c197f4', ending: '#79b2ff', note: '#e8bb59', merge: '#a5b4fc',
    alt: '#efa2c0', selection: '#f5b544', path: '#6ee7b7', connection: '#4ade80', handle: '#4ade80', branches: '#81b3e4',
  },
};

/** `--color-story-map-*` or `--color-dark-story-map-*` for one mode. */
export function storyMapVariables(mode: ThemeMode, accent: string, board: StoryMapColours | undefined): Record<string, string> {
  const p = `${prefix(mode)}story-map-`;
  const own = board ?? {};
  const out: Record<string, string> = {};
  for (const name of STORY_MAP_COLOUR_NAMES) {
    const fallback = name === 'connection' ? accent : name === 'handle' ? (own.connection ?? accent) : STORY_MAP_DEFAULTS[mode][name];
    out[`${p}${name}`] = cssColour(own[name] ?? fallback);
  }
  out[`${p}path-ink`] = own.path ? readableTextColor(own.path, { mode }) : mode === 'light' ? '#ffffff' : '#102d23';
  const branches = hslOf(own.branches ?? STORY_MAP_DEFAULTS[mode].branches);
  const hsl = branches ?? { h: 210, s: 0.65, l: mode === 'light' ? 0.42 : 0.7, alpha: 1 };
  out[`${p}branch-hue`] = String(Math.round(hsl.h));
  out[`${p}branch-saturation`] = `${Math.round(hsl.s * 100)}%`;
  out[`${p}branch-lightness`] = `${Math.round(hsl.l * 100)}%`;
  out[`${p}branch-alpha`] = String(Number(hsl.alpha.toFixed(3)));
  return out;
}

/** Every variable of a board: both sets and both story-map sets. */
export function boardVariables(colours: { light: ThemeColours; dark: ThemeColours }, theme: BoardTheme | null | undefined): Record<string, string> {
  return {
    ...setVariables(colours.light, 'light'),
    ...setVariables(colours.dark, 'dark'),
    ...storyMapVariables('light', colours.light.accent, theme?.storyMap?.light),
    ...storyMapVariables('dark', colours.dark.accent, theme?.storyMap?.dark),
  };
}
