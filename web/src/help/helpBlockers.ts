// The dialogs in front of which help stays shut: the settings and the header's confirmations.
// Each registers while it is open; help neither opens nor closes by its shortcut meanwhile, and a
// blocker that appears while help is open closes it.
import { useEffect } from 'react';

let open = 0;
const listeners = new Set<() => void>();

/** Registers one open blocker; the returned function releases it (once). */
export function blockHelp(): () => void {
  open += 1;
  for (const listener of [...listeners]) listener();
  let released = false;
  return () => {
    if (released) return;
    released = true;
    open -= 1;
  };
}

export function helpBlocked(): boolean {
  return open > 0;
}

/** Calls `listener` whenever a blocker opens. */
export function onHelpBlocked(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Keeps help shut for as long as `active` holds. */
export function useBlocksHelp(active: boolean): void {
  useEffect(() => (active ? blockHelp() : undefined), [active]);
}
