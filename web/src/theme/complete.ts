// A board's colours on screen: its stored sets completed, else sets derived from the default bases.
import { DEFAULT_THEME_BASES, type BoardTheme, type StoredThemeColours } from '../document/boardTheme';
import { toLch, type ThemeMode } from './colour';
import {
  DEFAULT_BASE_SETS,
  IMPORTANCE_COLOURS,
  defaultThemeSet,
  deriveThemeSet,
  editBackground,
  invalidColour,
  previewBackground,
  tagBackground,
  type ThemeColours,
} from './derive';

const BASE_FIELDS = ['boardBg', 'cardBg', 'columnBg', 'border', 'textMuted', 'accent'] as const;

const usable = (value: string | undefined): value is string => value !== undefined && toLch(value) !== null;

export interface CompletedSet {
  colours: ThemeColours;
  /** "Invalid color: …" when the stored background could not be read; the defaults are used then. */
  error: string | null;
}

/** The full set of a mode from a stored, possibly partial, set. */
export function completeThemeSet(mode: ThemeMode, stored: Partial<StoredThemeColours> | null | undefined): CompletedSet {
  if (!stored) return { colours: defaultThemeSet(mode), error: null };
  let derived: ThemeColours | null = null;
  if (stored.boardBg !== undefined) {
    const result = deriveThemeSet(stored.boardBg, mode);
    // A set whose background is unreadable is ignored as a whole.
    if (!result.ok) return { colours: defaultThemeSet(mode), error: result.error };
    derived = result.value;
  }
  const defaults = DEFAULT_BASE_SETS[mode];
  const base = {} as Record<(typeof BASE_FIELDS)[number], string>;
  for (const field of BASE_FIELDS) {
    const own = stored[field];
    base[field] = usable(own) ? own : (derived?.[field] ?? defaults[field]);
  }
  const colours: ThemeColours = {
    ...base,
    tagBg: usable(stored.tagBg) ? stored.tagBg : tagBackground(base.accent, mode),
    previewBg: usable(stored.previewBg) ? stored.previewBg : previewBackground(base.cardBg, mode),
    editBg: usable(stored.editBg) ? stored.editBg : editBackground(base.cardBg, mode),
    important1Bg: usable(stored.important1Bg) ? stored.important1Bg : IMPORTANCE_COLOURS.important1Bg,
    important2Bg: usable(stored.important2Bg) ? stored.important2Bg : IMPORTANCE_COLOURS.important2Bg,
    important3Bg: usable(stored.important3Bg) ? stored.important3Bg : IMPORTANCE_COLOURS.important3Bg,
    iconColor: null,
  };
  if (stored.iconColor !== undefined) colours.iconColor = stored.iconColor;
  return { colours, error: null };
}

export interface BoardColours {
  light: ThemeColours;
  dark: ThemeColours;
  errors: string[];
}

/** Both sets of a board; a mode without a stored set derives from that mode's default base. */
export function boardColours(theme: BoardTheme | null | undefined): BoardColours {
  const errors: string[] = [];
  const mode = (m: ThemeMode): ThemeColours => {
    const stored = theme?.[m] ?? { boardBg: DEFAULT_THEME_BASES[m] };
    const done = completeThemeSet(m, stored);
    if (done.error) errors.push(done.error);
    return done.colours;
  };
  return { light: mode('light'), dark: mode('dark'), errors };
}

export { invalidColour };
