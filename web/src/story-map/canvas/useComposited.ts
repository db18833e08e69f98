// While the map is shown its window is drawn composited: a pan or zoom moves the whole canvas, and
// a page drawn directly on the processor paints all of it again on every frame.
import { useEffect } from 'react';
import { inDesktopShell } from '../../bridge';
import { setWindowComposited } from '../../bridge/windows';

export function useComposited(): void {
  useEffect(() => {
    if (!inDesktopShell()) return;
    // Only the drawing's speed depends on it: a refusal leaves the window as it was.
    const ask = (composited: boolean) => void setWindowComposited(composited).catch(() => {});
    ask(true);
    return () => ask(false);
  }, []);
}
