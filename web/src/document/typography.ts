// A board's typography (`typography`): fonts of cards, editor and read view, and quote styles.
import { normalizeQuoteStyle, type QuoteStyle } from './quoteStyles';
import { cleanStepped, pick, type RawRecord } from './values';

export interface FontSetting {
  fontFamily: string;
  fontScale: number;
}

export interface BoardTypography {
  cards: FontSetting;
  editor: FontSetting;
  readView: FontSetting;
  doubleQuoteStyle: QuoteStyle;
  singleQuoteStyle: QuoteStyle;
}

export const BUILT_IN_FONT_FAMILIES = [
  'system',
  'noto_sans',
  'source_serif_4',
  'atkinson_hyperlegible',
  'courier_prime',
] as const;

const customFamily = /^custom_[a-z0-9][a-z0-9_]{0,63}$/;

export function cleanFontFamily(value: unknown): string {
  if (typeof value !== 'string') return 'system';
  const name = value.trim();
  return (BUILT_IN_FONT_FAMILIES as readonly string[]).includes(name) || customFamily.test(name)
    ? name
    : 'system';
}

function cleanFont(raw: unknown): FontSetting {
  return {
    fontFamily: cleanFontFamily(pick(raw, 'font_family', 'fontFamily')),
    fontScale: cleanStepped(pick(raw, 'font_scale', 'fontScale'), 0.05, 0.8, 1.4, 1),
  };
}

export function normalizeTypography(raw: unknown): BoardTypography {
  return {
    cards: cleanFont(pick(raw, 'cards')),
    editor: cleanFont(pick(raw, 'editor')),
    readView: cleanFont(pick(raw, 'read_view', 'readView')),
    doubleQuoteStyle: normalizeQuoteStyle(pick(raw, 'double_quote_style', 'doubleQuoteStyle'), 'native'),
    singleQuoteStyle: normalizeQuoteStyle(pick(raw, 'single_quote_style', 'singleQuoteStyle'), 'native'),
  };
}

const fontToYaml = (font: FontSetting): RawRecord => ({
  font_family: font.fontFamily,
  font_scale: font.fontScale,
});

export function typographyToYaml(t: BoardTypography): RawRecord {
  return {
    cards: fontToYaml(t.cards),
    editor: fontToYaml(t.editor),
    read_view: fontToYaml(t.readView),
    double_quote_style: t.doubleQuoteStyle,
    single_quote_style: t.singleQuoteStyle,
  };
}
