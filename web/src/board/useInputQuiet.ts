// Work the writer does not wait for (the columns beside the view, column totals) is held until
// the board's first frame is painted and no key or press has come for a moment. Drawn at once,
// it ran while the first keys arrived: each key waited behind it, and each threw away what had
// been drawn of it so far.
import { startTransition, useEffect, useState } from 'react';

// Long enough to span the moment between a click on a card and the keys that follow it.
export const INPUT_QUIET_MS = 1000;

const INPUT_EVENTS = ['keydown', 'pointerdown'] as const;

/** False until the first frame is painted and then no key or press came for INPUT_QUIET_MS. */
export function useInputQuiet(): boolean {
  const [quiet, setQuiet] = useState(false);
  useEffect(() => {
    if (quiet) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const arm = () => {
      if (timer !== undefined) clearTimeout(timer);
      timer = setTimeout(() => startTransition(() => setQuiet(true)), INPUT_QUIET_MS);
    };
    const frame = requestAnimationFrame(arm);
    for (const name of INPUT_EVENTS) window.addEventListener(name, arm, { capture: true, passive: true });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
      for (const name of INPUT_EVENTS) window.removeEventListener(name, arm, { capture: true });
    };
  }, [quiet]);
  return quiet;
}
