// Font stacks of cards, the read view and the interface. The named families are bundled, as a
// desktop cannot be expected to have them.
import type { CSSProperties } from 'react';
import type { FontSetting } from '../document/typography';
import './fonts.css';

const SYSTEM_STACK = 'var(--font-sans), system-ui, -apple-system, sans-serif';
const SERIF_TAIL = 'Georgia, "Times New Roman", serif';
const MONO_TAIL = '"Courier New", Courier, monospace';
export const INTERFACE_STACK = '"Inter", system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';

const FAMILY_NAMES: Record<string, string> = {
  noto_sans: 'Noto Sans',
  source_serif_4: 'Source Serif 4',
  atkinson_hyperlegible: 'Atkinson Hyperlegible',
  courier_prime: 'Courier Prime',
};

/** The font name a family is shown under; null for the system family. */
export function fontFamilyName(family: string): string | null {
  if (family === 'system' || family.trim() === '') return null;
  if (family.startsWith('custom_')) return `Vantre Custom ${family}`;
  return FAMILY_NAMES[family] ?? null;
}

const quoted = (name: string) => `"${name.replace(/["\\]/g, '')}"`;

/** The stack of a card or the read view; Fountain cards always take the screenplay face. */
export function contentFontStack(family: string, fountain = false): string {
  if (fountain || family === 'courier_prime') return `"Courier Prime", ${MONO_TAIL}`;
  if (family === 'source_serif_4') return `"Source Serif 4", ${SERIF_TAIL}`;
  const name = fontFamilyName(family);
  return name ? `${quoted(name)}, ${SYSTEM_STACK}` : SYSTEM_STACK;
}

export function interfaceFontStack(family: string): string {
  const name = fontFamilyName(family) ?? (family === 'system' || family.trim() === '' ? null : family);
  return name ? `${quoted(name)}, ${INTERFACE_STACK}` : INTERFACE_STACK;
}

/** Family and size of a font setting, the size being the family's scale in em. */
export function fontStyle(font: FontSetting, fountain = false): CSSProperties {
  return { fontFamily: contentFontStack(font.fontFamily, fountain), fontSize: `${font.fontScale}em` };
}
