// Connection handles of story cards and the hit sizes that keep them usable at every zoom.
// Sizes are in screen pixels unless a name says map units; the canvas divides by the zoom.

export type PortKind = 'input' | 'output' | 'option' | 'addOption';
export type PortSide = 'left' | 'right' | 'bottom';

export interface Port {
  /** The React Flow handle id: "in", "out", "option-<index>" or "add-option". */
  id: string;
  kind: PortKind;
  side: PortSide;
  /** Distance from the card's top (left and right sides) or left edge (bottom side), in map units. */
  offset: number;
  /** Drawn diameter before the zoom floor. */
  size: number;
  /** Hue of a choice option's port. */
  hue?: number;
  /** Index of the choice option. */
  option?: number;
}

export interface PortCard {
  width: number;
  height: number;
  collapsed?: boolean;
}

export const PORT_SIZE = 12;
export const ADD_OPTION_SIZE = 18;
const OPTIONS_TOP = 112;
const OPTIONS_GAP = 27;
const MIN_ZOOM = 0.03;

export const INPUT_PORT = 'in';
export const OUTPUT_PORT = 'out';
export const ADD_OPTION_PORT = 'add-option';
export const optionPort = (index: number) => `option-${index}`;

export function optionHue(index: number): number {
  return (210 + 137.508 * index) % 360;
}

/**
 * The ports of a story card: an input on the left, an output on the right, and for a choice one
 * port per option plus one that adds an option. Options run down the right edge while they fit,
 * else (or when the card is collapsed) along the bottom edge.
 */
export function cardPorts(card: PortCard, storyType: string | null, options = 0): Port[] {
  if (storyType === null) return [];
  const top = Math.min(30, card.height / 2);
  const ports: Port[] = [{ id: INPUT_PORT, kind: 'input', side: 'left', offset: top, size: PORT_SIZE }];
  if (storyType !== 'choice') {
    ports.push({ id: OUTPUT_PORT, kind: 'output', side: 'right', offset: top, size: PORT_SIZE });
    return ports;
  }
  const count = Math.max(0, Math.floor(options));
  const slots = count + 1;
  const fitsRight = !card.collapsed && OPTIONS_TOP + (slots - 1) * OPTIONS_GAP + ADD_OPTION_SIZE / 2 <= card.height;
  const side: PortSide = fitsRight ? 'right' : 'bottom';
  const along = (i: number) => {
    if (fitsRight) return OPTIONS_TOP + i * OPTIONS_GAP;
    // Along the bottom, spread evenly when the edge is too short for the usual spacing.
    const gap = Math.min(OPTIONS_GAP, card.width / (slots + 1));
    return card.width / 2 - ((slots - 1) * gap) / 2 + i * gap;
  };
  for (let i = 0; i < count; i++) ports.push({ id: optionPort(i), kind: 'option', side, offset: along(i), size: PORT_SIZE, hue: optionHue(i), option: i });
  ports.push({ id: ADD_OPTION_PORT, kind: 'addOption', side, offset: along(count), size: ADD_OPTION_SIZE });
  return ports;
}

export interface HitSizes {
  connectionRadius: number;
  reconnectionRadius: number;
  edgeHitWidth: number;
  portHitSize: number;
}

/** Hit sizes in map units, so they keep their screen size as the view zooms. */
export function hitSizes(zoom: number, touch: boolean): HitSizes {
  const z = Math.max(MIN_ZOOM, zoom);
  return {
    connectionRadius: (touch ? 40 : 28) / z,
    reconnectionRadius: (touch ? 24 : 16) / z,
    edgeHitWidth: (touch ? 36 : 24) / z,
    portHitSize: (touch ? 44 : 28) / z,
  };
}

/** The drawn port size in map units: the document's handle size, but never smaller on screen than half of it (22 px on touch). */
export function drawnPortSize(handleSize: number, zoom: number, touch: boolean): number {
  const z = Math.max(MIN_ZOOM, zoom);
  const floor = touch ? 22 / z : handleSize / 2 / z;
  return Math.max(handleSize, floor);
}
