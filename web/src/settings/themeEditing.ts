// How the board theme rows change the draft's theme: one background can generate a whole mode,
// and a mode left empty is derived from the other.
import { DEFAULT_THEME_BASES, type BoardTheme, type StoredThemeColours, type StoryMapColourName } from '../document/boardTheme';
import {
  boardColours,
  darkBaseFromLight,
  defaultThemeSet,
  deriveThemeSet,
  lightBaseFromDark,
  STORY_MAP_DEFAULTS,
  type ThemeColours,
  type ThemeMode,
} from '../theme';
import { isColourValue, normaliseColour } from './colours';

export const THEME_TOKENS = [
  'boardBg', 'cardBg', 'previewBg', 'editBg', 'columnBg', 'border', 'tagBg', 'textMuted', 'accent', 'iconColor',
] as const;
export const IMPORTANCE_TOKENS = ['important1Bg', 'important2Bg', 'important3Bg'] as const;
export type ThemeToken = (typeof THEME_TOKENS)[number] | (typeof IMPORTANCE_TOKENS)[number];

const MODES: readonly ThemeMode[] = ['light', 'dark'];

function stored(colours: ThemeColours): StoredThemeColours {
  return { ...colours };
}

/** A whole mode generated from a background, or null when the generator refuses it. */
function generated(background: string, mode: ThemeMode): StoredThemeColours | null {
  const result = deriveThemeSet(background.trim(), mode);
  // The background stays exactly as chosen; only the colours derived from it are computed.
  return result.ok ? { ...stored(result.value), boardBg: normaliseColour(background) } : null;
}

/** The mode generated again from its background, keeping its importance and icon colours. */
function regenerated(set: StoredThemeColours, mode: ThemeMode): StoredThemeColours {
  if (!isColourValue(set.boardBg)) return set;
  const fresh = generated(set.boardBg, mode);
  if (!fresh) return set;
  const kept: Partial<StoredThemeColours> = {};
  for (const token of IMPORTANCE_TOKENS) if (set[token] !== undefined) kept[token] = set[token];
  if (set.iconColor !== undefined) kept.iconColor = set.iconColor;
  return { ...fresh, ...kept };
}

export function hasTheme(theme: BoardTheme): boolean {
  return theme.light !== null || theme.dark !== null;
}

export function editThemeToken(theme: BoardTheme, mode: ThemeMode, token: ThemeToken, value: string): BoardTheme {
  const current = theme[mode];
  if (!current) {
    if (!isColourValue(value)) return theme;
    const set = token === 'boardBg' ? generated(value, mode) : { ...stored(defaultThemeSet(mode)), [token]: value };
    return set ? { ...theme, [mode]: set } : theme;
  }
  let set: StoredThemeColours = { ...current, [token]: value };
  if (theme.autoGenerate && token === 'boardBg' && isColourValue(value)) set = regenerated(set, mode);
  return { ...theme, [mode]: set };
}

/** "Auto": the toolbar icons follow the background again. */
export function automaticIcons(theme: BoardTheme, mode: ThemeMode): BoardTheme {
  const current = theme[mode];
  return current ? { ...theme, [mode]: { ...current, iconColor: null } } : theme;
}

export function setAutoGenerate(theme: BoardTheme, on: boolean): BoardTheme {
  if (!on) return { ...theme, autoGenerate: false };
  return {
    ...theme,
    autoGenerate: true,
    light: theme.light ? regenerated(theme.light, 'light') : null,
    dark: theme.dark ? regenerated(theme.dark, 'dark') : null,
  };
}

export function recalculateTheme(theme: BoardTheme): BoardTheme {
  return fillMissingMode({
    ...theme,
    light: theme.light ? regenerated(theme.light, 'light') : null,
    dark: theme.dark ? regenerated(theme.dark, 'dark') : null,
  });
}

export function resetTheme(theme: BoardTheme): BoardTheme {
  const mode = (m: ThemeMode) => ({ ...(generated(DEFAULT_THEME_BASES[m], m) ?? stored(defaultThemeSet(m))), iconColor: null });
  return { ...theme, light: mode('light'), dark: mode('dark') };
}

/** The missing mode derived from the other; left missing when the other cannot give one. */
export function fillMissingMode(theme: BoardTheme): BoardTheme {
  if (theme.light && !theme.dark && isColourValue(theme.light.boardBg)) {
    const base = darkBaseFromLight(theme.light.boardBg.trim());
    const dark = base.ok ? generated(base.value, 'dark') : null;
    return dark ? { ...theme, dark } : theme;
  }
  if (theme.dark && !theme.light && isColourValue(theme.dark.boardBg)) {
    const base = lightBaseFromDark(theme.dark.boardBg.trim());
    const light = base.ok ? generated(base.value, 'light') : null;
    return light ? { ...theme, light } : theme;
  }
  return theme;
}

function cleanSet(set: StoredThemeColours | null): StoredThemeColours | null {
  if (!set || !isColourValue(set.boardBg)) return null;
  const out: StoredThemeColours = { boardBg: normaliseColour(set.boardBg) };
  for (const token of [...THEME_TOKENS, ...IMPORTANCE_TOKENS]) {
    if (token === 'boardBg') continue;
    const value = set[token];
    if (token === 'iconColor' && value === null) out.iconColor = null;
    else if (isColourValue(value)) out[token] = normaliseColour(value);
  }
  return out;
}

/** The theme "Save settings" writes: normalised colours, both modes where one can be derived. */
export function themeForSave(theme: BoardTheme): BoardTheme {
  const filled = fillMissingMode({ ...theme, light: cleanSet(theme.light), dark: cleanSet(theme.dark) });
  const out: BoardTheme = { autoGenerate: theme.autoGenerate, light: filled.light, dark: filled.dark };
  const storyMap: NonNullable<BoardTheme['storyMap']> = {};
  for (const mode of MODES) {
    const overrides = Object.entries(theme.storyMap?.[mode] ?? {}).filter(([, v]) => isColourValue(v));
    if (overrides.length > 0) storyMap[mode] = Object.fromEntries(overrides.map(([k, v]) => [k, normaliseColour(v as string)]));
  }
  if (storyMap.light || storyMap.dark) out.storyMap = storyMap;
  return out;
}

/** The colour a story-map role shows: its override, else the accent for connections and handles, else the palette. */
export function storyMapColour(theme: BoardTheme, mode: ThemeMode, role: StoryMapColourName): string {
  const own = theme.storyMap?.[mode] ?? {};
  const override = own[role];
  if (override !== undefined) return override;
  const accent = boardColours(fillMissingMode(theme))[mode].accent;
  if (role === 'connection') return accent;
  if (role === 'handle') return own.connection ?? accent;
  return STORY_MAP_DEFAULTS[mode][role];
}

export function setStoryMapColour(theme: BoardTheme, mode: ThemeMode, role: StoryMapColourName, value: string): BoardTheme {
  return { ...theme, storyMap: { ...theme.storyMap, [mode]: { ...theme.storyMap?.[mode], [role]: value } } };
}

export function resetStoryMapColours(theme: BoardTheme, mode: ThemeMode): BoardTheme {
  const rest = { ...theme.storyMap };
  delete rest[mode];
  const out: BoardTheme = { ...theme };
  if (rest.light || rest.dark) out.storyMap = rest;
  else delete out.storyMap;
  return out;
}

export function hasStoryMapOverrides(theme: BoardTheme, mode: ThemeMode): boolean {
  return Object.keys(theme.storyMap?.[mode] ?? {}).length > 0;
}
