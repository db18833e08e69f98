// The toolbar's icon colour per theme: the board theme's own, else the device's stored colour when
// the writer changed it, else one derived from the board background.
import type { Board } from '../../document';

export const TOOLBAR_ICON_COLORS_KEY = 'tessmarch_toolbar_icon_colors';
export const DEFAULT_ICON_COLORS = { light: '#212529', dark: '#f1f5f9' } as const;

export interface ToolbarIconColors {
  light: string;
  dark: string;
}

const HEX = /^#[0-9a-f]{6}$/;

function clean(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  const lower = value.trim().toLowerCase();
  return HEX.test(lower) ? lower : fallback;
}

export function readToolbarIconColors(store: Storage | null = typeof localStorage === 'undefined' ? null : localStorage): ToolbarIconColors {
  let parsed: unknown = null;
  try {
    const raw = store?.getItem(TOOLBAR_ICON_COLORS_KEY);
    parsed = raw ? JSON.parse(raw) : null;
  } catch {
    parsed = null;
  }
  const record = parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : {};
  return { light: clean(record.light, DEFAULT_ICON_COLORS.light), dark: clean(record.dark, DEFAULT_ICON_COLORS.dark) };
}

function luminance(hex: string): number {
  const channel = (i: number) => {
    const c = parseInt(hex.slice(i, i + 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

/** Dark icons on light backgrounds, light icons on dark ones. */
export function iconColorForBackground(background: string): string {
  const bg = clean(background, '#ffffff');
  return luminance(bg) > 0.4 ? DEFAULT_ICON_COLORS.light : DEFAULT_ICON_COLORS.dark;
}

export function toolbarIconColor(board: Board | undefined, theme: 'light' | 'dark', stored: ToolbarIconColors): string {
  const colours = board?.settings.theme[theme] ?? null;
  const own = colours?.iconColor ? clean(colours.iconColor, '') : '';
  if (own) return own;
  if (stored[theme] !== DEFAULT_ICON_COLORS[theme]) return stored[theme];
  const background = colours?.boardBg ?? (theme === 'light' ? '#eceff3' : '#18202a');
  return iconColorForBackground(background);
}
