// The board surface loaded on first use: the welcome screen starts without the board's card
// rendering and editing code, and fetches it once the page is idle, so a document chosen then
// does not wait for it.
import { lazy, Suspense, useEffect, useState } from 'react';
import type { BoardSurfaceProps } from './BoardSurface';
import { timingMark } from '../timing/userTiming';

let loading: Promise<typeof import('./BoardSurface')> | null = null;
let loaded: typeof import('./BoardSurface') | null = null;

/** Starts loading the board's code (once); opening a document then finds it ready. */
export function preloadBoardSurface(): Promise<unknown> {
  loading ??= import('./BoardSurface').then((m) => {
    timingMark('tessmarch:board-code');
    return (loaded = m);
  }).catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

const Surface = lazy(() => preloadBoardSurface().then(() => loading!).then((m) => ({ default: m.BoardSurface })));

/** Loads the board's code (and `also`) after the page has drawn and gone idle. */
export function usePreloadBoardSurface(also?: () => Promise<unknown>): void {
  useEffect(() => {
    const idle = (globalThis as { requestIdleCallback?: (run: () => void, options?: { timeout: number }) => number }).requestIdleCallback;
    const start = () => {
      void preloadBoardSurface().catch(() => undefined);
      void also?.().catch(() => undefined);
    };
    if (idle) {
      const id = idle(start, { timeout: 1000 });
      const cancel = (globalThis as { cancelIdleCallback?: (id: number) => void }).cancelIdleCallback;
      return () => cancel?.(id);
    }
    const timer = setTimeout(start, 200);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
}

export function BoardSurface(props: BoardSurfaceProps) {
  // Code already here is drawn at once: a lazy component suspends on its first draw even then,
  // and the page waits a while before it shows what follows a fallback. Chosen once per mount.
  const [ready] = useState(() => loaded);
  return (
    <Suspense fallback={null}>
      {ready ? <ready.BoardSurface {...props} /> : <Surface {...props} />}
    </Suspense>
  );
}
