// The fonts a writer can pick for reading and writing views: the bundled families, then the
// custom families this document uses (and the one already chosen, so it stays listed).
import type { Board } from '../document';
import { BUILT_IN_FONT_FAMILIES } from '../document/typography';
import { fontFamilyName } from './fonts';

export interface FontChoice {
  id: string;
  label: string;
}

const CUSTOM = /^custom_[a-z0-9][a-z0-9_]{0,63}$/;

export function customFontFamilies(boards: readonly Board[], chosen: readonly (string | null | undefined)[] = []): string[] {
  const found = new Set<string>();
  for (const board of boards) {
    const typography = board.settings.typography;
    for (const font of [typography.cards, typography.editor, typography.readView]) if (CUSTOM.test(font.fontFamily)) found.add(font.fontFamily);
  }
  for (const id of chosen) if (id && CUSTOM.test(id)) found.add(id);
  return [...found].sort();
}

export function fontChoices(t: (key: string) => string, custom: readonly string[]): FontChoice[] {
  return [
    ...BUILT_IN_FONT_FAMILIES.map((id) => ({ id, label: t(`settings.typography.fonts.${id}`) })),
    ...custom.map((id) => ({ id, label: fontFamilyName(id) ?? id })),
  ];
}
