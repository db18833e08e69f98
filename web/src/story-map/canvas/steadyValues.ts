// Values made again from a fresh analysis that often says what the last one said (a drop, an edit
// elsewhere): kept as the same object while their content is the same, so the canvas does not
// make its five thousand nodes again for an analysis that changed nothing it draws.
import { useRef } from 'react';
import type { MapEdge } from './edges';

export function sameEntries<K, V>(a: ReadonlyMap<K, V>, b: ReadonlyMap<K, V>): boolean {
  if (a.size !== b.size) return false;
  for (const [key, value] of a) if (b.get(key) !== value || (value === undefined && !b.has(key))) return false;
  return true;
}

// Edges are plain records: alike when they hold the same members with the same values.
function sameMembers(a: object, b: object): boolean {
  const keys = Object.keys(a) as (keyof typeof a)[];
  return keys.length === Object.keys(b).length && keys.every((key) => Object.hasOwn(b, key) && a[key] === b[key]);
}

export function sameEdges(a: readonly MapEdge[], b: readonly MapEdge[]): boolean {
  return a.length === b.length && a.every((edge, i) => sameMembers(edge, b[i]!));
}

/** `value`, or the last one given while `same` finds the two alike. */
export function useSteady<T>(value: T, same: (a: T, b: T) => boolean): T {
  const last = useRef(value);
  if (value !== last.current && !same(value, last.current)) last.current = value;
  return last.current;
}
