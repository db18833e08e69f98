// Quote-style names as the front matter stores them, with the older and informal spellings.
export const QUOTE_STYLES = [
  'native',
  'straight',
  'english',
  'german',
  'chevrons',
  'french',
  'french_spaced',
] as const;

export type QuoteStyle = (typeof QUOTE_STYLES)[number];
export type ExportQuoteStyle = QuoteStyle | 'preserve';

const aliases: Record<string, ExportQuoteStyle> = {
  system: 'native',
  default: 'native',
  off: 'native',
  ascii: 'straight',
  curly: 'english',
  english_curly: 'english',
  german_low: 'german',
  moewchen: 'chevrons',
  möwchen: 'chevrons',
  german_guillemets: 'chevrons',
  guillemets_german: 'chevrons',
  german_chevrons: 'chevrons',
  guillemet: 'french',
  guillemets: 'french',
  french_nbsp: 'french_spaced',
  french_with_spaces: 'french_spaced',
  guillemets_spaced: 'french_spaced',
  guillemets_french_spaced: 'french_spaced',
};

const preserveAliases = new Set(['preserve', 'keep', 'keep_as_written', 'unchanged']);

function canonicalWord(value: string): string {
  return value.trim().toLowerCase().replace(/[ \-]+/g, '_');
}

function lookUp(value: unknown): ExportQuoteStyle | null {
  if (typeof value !== 'string') return null;
  const word = canonicalWord(value);
  if ((QUOTE_STYLES as readonly string[]).includes(word)) return word as QuoteStyle;
  if (preserveAliases.has(word)) return 'preserve';
  return Object.prototype.hasOwnProperty.call(aliases, word) ? aliases[word]! : null;
}

/** A quote style for typing and typography; `preserve` is not one. */
export function normalizeQuoteStyle(value: unknown, fallback: QuoteStyle): QuoteStyle {
  const style = lookUp(value);
  return style === null || style === 'preserve' ? fallback : style;
}

/** A quote style of the exports, which may also leave quotes as written. */
export function normalizeExportQuoteStyle(
  value: unknown,
  fallback: ExportQuoteStyle,
): ExportQuoteStyle {
  return lookUp(value) ?? fallback;
}
