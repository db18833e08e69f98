// The layout as the map's panes see it: the same object while only its viewport changes, so a
// pan or zoom does not make the plan, the find scope, the side panes or the canvas nodes again.
import { useRef } from 'react';
import type { StoryMapLayout } from '../model/types';

export function sameBesideViewport(a: StoryMapLayout, b: StoryMapLayout): boolean {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)] as (keyof StoryMapLayout)[]);
  for (const key of keys) if (key !== 'viewport' && a[key] !== b[key]) return false;
  return true;
}

/** `layout`, or the last one given when the two differ in their viewport alone. */
export function useSteadyLayout(layout: StoryMapLayout | null): StoryMapLayout | null {
  const last = useRef(layout);
  if (layout !== last.current && !(layout && last.current && sameBesideViewport(layout, last.current))) last.current = layout;
  return last.current;
}
