// The font and quote-style choices of a board's typography rows.
import { BUILT_IN_FONT_FAMILIES } from '../document/typography';
import { QUOTE_STYLES, type QuoteStyle } from '../document/quoteStyles';

export interface FontOption {
  id: string;
  /** Built-in fonts are named by translation; custom ones by their id. */
  builtIn: boolean;
  missing: boolean;
}

/** Built-in fonts, then the device's custom fonts, then any stored family missing from both. */
export function fontOptions(installedCustom: readonly string[], stored: readonly string[]): FontOption[] {
  const options: FontOption[] = BUILT_IN_FONT_FAMILIES.map((id) => ({ id, builtIn: true, missing: false }));
  for (const id of installedCustom) if (!options.some((o) => o.id === id)) options.push({ id, builtIn: false, missing: false });
  for (const id of stored) if (!options.some((o) => o.id === id)) options.push({ id, builtIn: false, missing: true });
  return options;
}

const NBSP = '\u00a0';

const MARKS: Record<Exclude<QuoteStyle, 'native'>, { double: [string, string]; single: [string, string] }> = {
  straight: { double: ['"', '"'], single: ["'", "'"] },
  english: { double: ['“', '”'], single: ['‘', '’'] },
  german: { double: ['„', '“'], single: ['‚', '‘'] },
  chevrons: { double: ['»', '«'], single: ['›', '‹'] },
  french: { double: ['«', '»'], single: ['‹', '›'] },
  french_spaced: { double: [`«${NBSP}`, `${NBSP}»`], single: [`‹${NBSP}`, `${NBSP}›`] },
};

/** The sample a quote style's label shows: "Text" in double marks, "word" in single ones. */
export function quoteExample(style: QuoteStyle, kind: 'double' | 'single'): string {
  if (style === 'native') return '';
  const [open, close] = MARKS[style][kind];
  return `${open}${kind === 'double' ? 'Text' : 'word'}${close}`;
}

export { QUOTE_STYLES };
