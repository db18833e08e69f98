// The board surface loaded on first use: the welcome screen starts without the board's card
// rendering and editing code.
import { lazy, Suspense } from 'react';
import type { BoardSurfaceProps } from './BoardSurface';

const Surface = lazy(() => import('./BoardSurface').then((m) => ({ default: m.BoardSurface })));

export function BoardSurface(props: BoardSurfaceProps) {
  return (
    <Suspense fallback={null}>
      <Surface {...props} />
    </Suspense>
  );
}
