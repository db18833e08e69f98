// Where a shown character stands: the built-in positions, transform specs and how
// a show position resolves for drawing and for Ren'Py.

export type PositionGroup = 'pos' | 'anchor' | 'align' | 'xycenter' | 'offset';

/** A transform spec's groups, each a pair of number texts kept as written. */
export type PositionRecord = Partial<Record<PositionGroup, [string, string]>>;

export interface Point {
  x: number;
  y: number;
}

export interface PositionGeometry {
  position: Point;
  anchor: Point;
  offset: Point;
}

export type RenpyPosition = { kind: 'named'; name: string } | { kind: 'inline'; spec: string };

export interface ResolvedPosition {
  geometry: PositionGeometry;
  renpy: RenpyPosition;
  valid: boolean;
}

interface BuiltIn {
  pos: [number, number];
  anchor: [number, number];
  renpy: string;
}

const BUILT_IN: Record<string, BuiltIn> = {
  left: { pos: [0, 1], anchor: [0, 1], renpy: 'left' },
  right: { pos: [1, 1], anchor: [1, 1], renpy: 'right' },
  center: { pos: [0.5, 1], anchor: [0.5, 1], renpy: 'center' },
  centered: { pos: [0.5, 0.5], anchor: [0.5, 0.5], renpy: 'truecenter' },
  truecenter: { pos: [0.5, 0.5], anchor: [0.5, 0.5], renpy: 'truecenter' },
  topcenter: { pos: [0.5, 0], anchor: [0.5, 0], renpy: 'top' },
  top: { pos: [0.5, 0], anchor: [0.5, 0], renpy: 'top' },
};

/** The built-in positions in name order, each as its pos and anchor pair. */
export function builtInPositions(): { name: string; pos: [number, number]; anchor: [number, number] }[] {
  return Object.keys(BUILT_IN)
    .sort()
    .map((name) => ({ name, pos: BUILT_IN[name]!.pos, anchor: BUILT_IN[name]!.anchor }));
}

export function builtInPosition(name: string): BuiltIn | null {
  return BUILT_IN[name.toLowerCase()] ?? null;
}

const NUMBER = String.raw`[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)`;
const GROUP = new RegExp(String.raw`\s*([A-Za-z]+)\s*\(\s*(${NUMBER})\s*,\s*(${NUMBER})\s*\)`, 'y');
const GROUP_NAMES = new Set<string>(['pos', 'anchor', 'align', 'xycenter', 'offset']);

/** The position groups of a transform text, or null when the text is not one. */
export function parseTransformSpec(spec: string): PositionRecord | null {
  const record: PositionRecord = {};
  let at = 0;
  let groups = 0;
  GROUP.lastIndex = 0;
  while (at < spec.length) {
    if (spec.slice(at).trim() === '') break;
    GROUP.lastIndex = at;
    const m = GROUP.exec(spec);
    if (!m) return null;
    const name = m[1]!.toLowerCase();
    if (!GROUP_NAMES.has(name)) return null;
    record[name as PositionGroup] = [m[2]!, m[3]!];
    groups++;
    at = GROUP.lastIndex;
  }
  return groups > 0 ? record : null;
}

function pair(values: [string, string]): Point {
  return { x: Number(values[0]), y: Number(values[1]) };
}

export function geometryOfSpec(record: PositionRecord): PositionGeometry {
  let position: Point = { x: 0, y: 0 };
  let anchor: Point = { x: 0, y: 0 };
  if (record.align) {
    position = pair(record.align);
    anchor = pair(record.align);
  }
  if (record.xycenter) {
    position = pair(record.xycenter);
    anchor = { x: 0.5, y: 0.5 };
  }
  if (record.pos) position = pair(record.pos);
  if (record.anchor) anchor = pair(record.anchor);
  const offset = record.offset ? pair(record.offset) : { x: 0, y: 0 };
  return { position, anchor, offset };
}

function geometryOfBuiltIn(builtIn: BuiltIn): PositionGeometry {
  return {
    position: { x: builtIn.pos[0], y: builtIn.pos[1] },
    anchor: { x: builtIn.anchor[0], y: builtIn.anchor[1] },
    offset: { x: 0, y: 0 },
  };
}

const CENTER = BUILT_IN.center!;

/** `transforms` maps declared transform names to their parsed spec (null when malformed). */
export function resolvePosition(
  text: string,
  transforms: Readonly<Record<string, PositionRecord | null>> = {},
): ResolvedPosition {
  const name = text.trim();
  const center = (valid: boolean, renpy: RenpyPosition = { kind: 'named', name: 'center' }): ResolvedPosition => ({
    geometry: geometryOfBuiltIn(CENTER),
    renpy,
    valid,
  });
  if (name === '') return center(true);
  const builtIn = builtInPosition(name);
  if (builtIn) return { geometry: geometryOfBuiltIn(builtIn), renpy: { kind: 'named', name: builtIn.renpy }, valid: true };
  if (name.includes('(')) {
    const spec = parseTransformSpec(name);
    return spec ? { geometry: geometryOfSpec(spec), renpy: { kind: 'inline', spec: name }, valid: true } : center(false);
  }
  if (Object.prototype.hasOwnProperty.call(transforms, name)) {
    const spec = transforms[name];
    return spec
      ? { geometry: geometryOfSpec(spec), renpy: { kind: 'named', name }, valid: true }
      : center(false, { kind: 'named', name });
  }
  return center(false, { kind: 'named', name });
}
