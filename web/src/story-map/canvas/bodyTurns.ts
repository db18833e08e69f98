// Card bodies that are wanted together (a zoom past the compact threshold, a recull that brings
// many cards) are drawn a few per frame: all at once, a large map held one frame for a quarter
// second while it rendered the Markdown of every card in view.
import { useEffect, useState } from 'react';

export const BODIES_PER_FRAME = 12;

const waiting = new Set<() => void>();
let frame: number | null = null;

function grantTurns(): void {
  frame = null;
  let granted = 0;
  for (const grant of waiting) {
    if (granted++ >= BODIES_PER_FRAME) break;
    waiting.delete(grant);
    grant();
  }
  if (waiting.size > 0) frame = requestAnimationFrame(grantTurns);
}

/** Whether a card whose body is `wanted` draws it now: it waits for its turn, a frame at most
 *  for every `BODIES_PER_FRAME` cards asking before it. */
export function useBodyTurn(wanted: boolean): boolean {
  const [granted, setGranted] = useState(false);
  useEffect(() => {
    if (!wanted) {
      setGranted(false);
      return;
    }
    if (granted) return;
    const grant = () => setGranted(true);
    waiting.add(grant);
    frame ??= requestAnimationFrame(grantTurns);
    return () => {
      waiting.delete(grant);
    };
  }, [wanted, granted]);
  return wanted && granted;
}
