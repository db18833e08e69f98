// Card bodies that are wanted together (a zoom past the compact threshold, a recull that brings
// many cards) are drawn a few per frame: all at once, a large map held one frame for a quarter
// second while it rendered the Markdown of every card in view. How many go in a frame follows how
// long the frames take: fewer after a slow frame, more while frames keep their time.
import { useEffect, useState } from 'react';

export const BODIES_PER_FRAME = 8;
const FEWEST = 2;
const MOST = 24;
/** A frame interval above this means the last turns cost too much. */
const SLOW_FRAME_MS = 24;

const waiting = new Set<() => void>();
let frame: number | null = null;
let perFrame = BODIES_PER_FRAME;
let lastFrame: number | null = null;

function grantTurns(now: number): void {
  frame = null;
  if (lastFrame !== null) perFrame = now - lastFrame > SLOW_FRAME_MS ? Math.max(FEWEST, perFrame >> 1) : Math.min(MOST, perFrame + 2);
  let granted = 0;
  for (const grant of waiting) {
    if (granted++ >= perFrame) break;
    waiting.delete(grant);
    grant();
  }
  if (waiting.size > 0) {
    lastFrame = now;
    frame = requestAnimationFrame(grantTurns);
  } else {
    lastFrame = null;
    perFrame = BODIES_PER_FRAME;
  }
}

/** Whether a card whose body is `wanted` draws it now: it waits for its turn, a frame at most
 *  for every few cards asking before it. */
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
      if (waiting.size === 0 && frame !== null) {
        cancelAnimationFrame(frame);
        frame = null;
        lastFrame = null;
        perFrame = BODIES_PER_FRAME;
      }
    };
  }, [wanted, granted]);
  return wanted && granted;
}
