// The nine tint names shared by cards, columns and the document's tint colours.
export const TINT_NAMES = [
  'red',
  'orange',
  'yellow',
  'green',
  'teal',
  'blue',
  'purple',
  'pink',
  'gray',
] as const;

export type TintName = (typeof TINT_NAMES)[number];

const tintSet = new Set<string>(TINT_NAMES);

/** Reads a tint name in any letter case; null when the word is not one. */
export function parseTintName(word: string): TintName | null {
  const lower = word.trim().toLowerCase();
  return tintSet.has(lower) ? (lower as TintName) : null;
}

export function isTintName(value: unknown): value is TintName {
  return typeof value === 'string' && tintSet.has(value);
}
