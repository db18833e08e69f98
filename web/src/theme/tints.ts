// Card and column tints: a tint name drawn in the document's colour for it.
import { parseTintName, type TintName } from '../document/tints';

export function tintColour(name: string | null | undefined, colours: Readonly<Partial<Record<TintName, string>>>): string | null {
  const tint = name ? parseTintName(name) : null;
  return tint ? (colours[tint] ?? null) : null;
}
