// Cards drawn again with a text they showed before (a card moved to another column, a long column
// scrolled back, the read view of the same cards) take the elements made the first time: React
// elements hold no state, so one tree serves every card that shows the same text.
import type { ReactNode } from 'react';

/** Enough for the cards of a novel-sized board; the oldest entries go first. */
const CAPACITY = 10_000;

const entries = new Map<string, ReactNode>();

export function cachedRender(key: string, render: () => ReactNode | null): ReactNode | null {
  const found = entries.get(key);
  if (found !== undefined) {
    // Moved to the end: the most recently used entries stay longest.
    entries.delete(key);
    entries.set(key, found);
    return found;
  }
  const made = render();
  if (made === null) return null;
  entries.set(key, made);
  if (entries.size > CAPACITY) entries.delete(entries.keys().next().value!);
  return made;
}
