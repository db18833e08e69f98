// A board's stored theme: optional light and dark colour sets and story-map colours.
// Completing a partial set into the colours on screen is the theme module's work.
import { hexToOklch, oklchToHex } from './oklch';
import { cleanBool, isHexColour, isRecord, pick, type RawRecord } from './values';

export const THEME_COLOUR_FIELDS = [
  ['boardBg', 'board_bg'],
  ['cardBg', 'card_bg'],
  ['previewBg', 'preview_bg'],
  ['editBg', 'edit_bg'],
  ['columnBg', 'column_bg'],
  ['border', 'border'],
  ['tagBg', 'tag_bg'],
  ['important1Bg', 'important_1_bg'],
  ['important2Bg', 'important_2_bg'],
  ['important3Bg', 'important_3_bg'],
  ['textMuted', 'text_muted'],
  ['accent', 'accent'],
] as const;

type ThemeColourField = (typeof THEME_COLOUR_FIELDS)[number][0];

/** A stored colour set; only `boardBg` is required, the rest is derived when missing. */
export type StoredThemeColours = { boardBg: string } & Partial<
  Record<Exclude<ThemeColourField, 'boardBg'>, string>
> & { iconColor?: string | null };

export const STORY_MAP_COLOUR_NAMES = [
  'standard',
  'scene',
  'start',
  'choice',
  'ending',
  'note',
  'merge',
  'alt',
  'selection',
  'path',
  'connection',
  'handle',
  'branches',
] as const;

export type StoryMapColourName = (typeof STORY_MAP_COLOUR_NAMES)[number];
export type StoryMapColours = Partial<Record<StoryMapColourName, string>>;

export interface BoardTheme {
  autoGenerate: boolean;
  light: StoredThemeColours | null;
  dark: StoredThemeColours | null;
  storyMap?: { light?: StoryMapColours; dark?: StoryMapColours };
}

/** The base colours of the automatic themes when a board stores no set. */
export const DEFAULT_THEME_BASES = Object.freeze({ light: '#eceff3', dark: '#18202a' });

export function createDefaultBoardTheme(): BoardTheme {
  return { autoGenerate: true, light: null, dark: null };
}

function cleanColourSet(raw: unknown): StoredThemeColours | null {
  if (!isRecord(raw)) return null;
  const boardBg = pick(raw, 'board_bg', 'boardBg');
  if (!isHexColour(boardBg)) return null;
  const set: StoredThemeColours = { boardBg: boardBg.trim() };
  for (const [field, key] of THEME_COLOUR_FIELDS) {
    if (field === 'boardBg') continue;
    const value =
      field === 'important1Bg'
        ? pick(raw, key, field, 'important_bg', 'importantBg')
        : pick(raw, key, field);
    if (isHexColour(value)) set[field] = value.trim();
  }
  const icon = pick(raw, 'icon_color', 'iconColor');
  if (icon === null) set.iconColor = null;
  else if (isHexColour(icon)) set.iconColor = icon.trim();
  return set;
}

function cleanStoryMapColours(raw: unknown): StoryMapColours | undefined {
  if (!isRecord(raw)) return undefined;
  const out: StoryMapColours = {};
  for (const name of STORY_MAP_COLOUR_NAMES) {
    const value = pick(raw, name);
    if (isHexColour(value)) out[name] = value.trim();
  }
  return Object.keys(out).length > 0 ? out : undefined;
}

export function normalizeBoardTheme(raw: unknown): BoardTheme {
  if (!isRecord(raw)) return createDefaultBoardTheme();
  const theme: BoardTheme = {
    autoGenerate: cleanBool(pick(raw, 'auto_generate', 'autoGenerate'), true),
    light: cleanColourSet(pick(raw, 'light')),
    dark: cleanColourSet(pick(raw, 'dark')),
  };
  const storyMap = pick(raw, 'story_map', 'storyMap');
  const light = cleanStoryMapColours(pick(storyMap, 'light'));
  const dark = cleanStoryMapColours(pick(storyMap, 'dark'));
  if (light !== undefined || dark !== undefined) {
    theme.storyMap = {};
    if (light !== undefined) theme.storyMap.light = light;
    if (dark !== undefined) theme.storyMap.dark = dark;
  }
  return theme;
}

/**
 * The older form with only `background_color_light` and/or `background_color_dark`: automatic
 * themes from those bases, the missing base derived from the other so that the theme written
 * back in the current form keeps both looks.
 */
export function boardThemeFromLegacyColours(lightRaw: unknown, darkRaw: unknown): BoardTheme {
  const light = typeof lightRaw === 'string' ? hexToOklch(lightRaw) : null;
  const dark = typeof darkRaw === 'string' ? hexToOklch(darkRaw) : null;
  if (light === null && dark === null) return createDefaultBoardTheme();
  const lightHex = light
    ? oklchToHex(light)
    : oklchToHex({ l: Math.max(0.88, Math.min(0.97, 1 - dark!.l)), c: Math.min(dark!.c * 0.8, 0.05), h: dark!.h });
  const darkHex = dark
    ? oklchToHex(dark)
    : oklchToHex({ l: Math.max(0.12, Math.min(0.3, 1 - light!.l)), c: Math.min(light!.c * 1.2, 0.06), h: light!.h });
  return { autoGenerate: true, light: { boardBg: lightHex }, dark: { boardBg: darkHex } };
}

function colourSetToYaml(set: StoredThemeColours): RawRecord {
  const out: RawRecord = {};
  for (const [field, key] of THEME_COLOUR_FIELDS) {
    const value = set[field];
    if (value !== undefined) out[key] = value;
  }
  if (typeof set.iconColor === 'string') out.icon_color = set.iconColor;
  return out;
}

export function boardThemeToYaml(theme: BoardTheme): RawRecord {
  const out: RawRecord = { auto_generate: theme.autoGenerate };
  if (theme.light !== null) out.light = colourSetToYaml(theme.light);
  if (theme.dark !== null) out.dark = colourSetToYaml(theme.dark);
  if (theme.storyMap !== undefined) {
    const storyMap: RawRecord = {};
    if (theme.storyMap.light !== undefined) storyMap.light = { ...theme.storyMap.light };
    if (theme.storyMap.dark !== undefined) storyMap.dark = { ...theme.storyMap.dark };
    if (Object.keys(storyMap).length > 0) out.story_map = storyMap;
  }
  return out;
}
