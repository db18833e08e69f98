// Card and column tints: a tint name drawn in the document's colour for it.
import { parseTintName, type TintName } from '../document/tints';

export function tintColour(name: string | null | undefined, colours: Readonly<Partial<Record<TintName, string>>>): string | null {
  const tint = name ? parseTintName(name) : null;
  return tint ? (colours[tint] ?? null) : null;
}

/** A tinted surface's custom properties: `name` holds the colour and `name-layer` the layer its
 *  style sheet draws over the surface's own colour. Untinted surfaces have no layer at all: a
 *  transparent gradient in its place cost a gradient on every card and column at each repaint. */
export function tintStyle(name: string, colour: string): Record<string, string> {
  return { [name]: colour, [`${name}-layer`]: `linear-gradient(${colour}, ${colour})` };
}
