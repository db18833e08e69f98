// The board surface loaded on first use: the welcome screen starts without the board's card
// rendering and editing code and fetches it after its first frame, so a document chosen then
// does not wait for it.
import { lazy, Suspense, useEffect, useState } from 'react';
import type { BoardSurfaceProps } from './BoardSurface';
import { timingMark } from '../timing/userTiming';

let loading: Promise<typeof import('./BoardSurface')> | null = null;
let loaded: typeof import('./BoardSurface') | null = null;
// Set once a board is drawn: the warm-up has nothing left to do then.
let drawing = false;

/** Starts loading the board's code (once); opening a document then finds it ready. */
export function preloadBoardSurface(): Promise<unknown> {
  loading ??= import('./BoardSurface').then((m) => {
    timingMark('tessmarch:board-code');
    // The first board then runs compiled code; the page is waiting for a file meanwhile.
    if (drawing) m.stopWarmingBoardCode();
    else m.warmBoardCode();
    return (loaded = m);
  }).catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

const Surface = lazy(() => preloadBoardSurface().then(() => loading!).then((m) => ({ default: m.BoardSurface })));

/** Loads the board's code (and `also`) once the page has drawn its first frame. */
export function usePreloadBoardSurface(also?: () => Promise<unknown>): void {
  useEffect(() => {
    // After the first frame rather than when the page goes idle: a writer choosing a file at once
    // should find the code ready, and the page has nothing else to do while the dialog is open.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        void preloadBoardSurface().catch(() => undefined);
        void also?.().catch(() => undefined);
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
}

export function BoardSurface(props: BoardSurfaceProps) {
  // Code already here is drawn at once: a lazy component suspends on its first draw even then,
  // and the page waits a while before it shows what follows a fallback. Chosen once per mount.
  const [ready] = useState(() => {
    drawing = true;
    loaded?.stopWarmingBoardCode();
    return loaded;
  });
  return (
    <Suspense fallback={null}>
      {ready ? <ready.BoardSurface {...props} /> : <Surface {...props} />}
    </Suspense>
  );
}
