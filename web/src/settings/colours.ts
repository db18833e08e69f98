// Colour entries of the settings rows: "#" and six or eight hex digits, nothing else.
import { colourWarning, type ColourWarning, type ThemeMode } from '../theme';

const COLOUR = /^#(?:[0-9a-f]{6}|[0-9a-f]{8})$/i;

export function isColourValue(value: unknown): value is string {
  return typeof value === 'string' && COLOUR.test(value.trim());
}

/** A colour trimmed and lower-cased; anything else stays as typed. */
export function normaliseColour(value: string): string {
  return isColourValue(value) ? value.trim().toLowerCase() : value;
}

export const GREY_SWATCH = '#808080';

/** What the system colour picker edits: the six-digit part, grey for a non-colour. */
export function pickerValue(value: string | null | undefined): string {
  return isColourValue(value) ? value.trim().slice(0, 7).toLowerCase() : GREY_SWATCH;
}

/** The picked six digits with the alpha the entry already had. */
export function withPickedColour(current: string | null | undefined, picked: string): string {
  const alpha = isColourValue(current) && current.trim().length === 9 ? current.trim().slice(7) : '';
  return `${picked.toLowerCase()}${alpha}`;
}

/** The readability warning under a mode's background entry. */
export function backgroundWarning(value: string, mode: ThemeMode): ColourWarning | null {
  return isColourValue(value) ? colourWarning(value.trim(), mode) : 'invalid';
}
