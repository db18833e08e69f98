// One way to create any window of the interface: the page, its query, the shell options and the
// clean-up when the window goes away.
import { createWindow, onWindowDestroyed, setWindowOuterSize, setWindowPosition } from '../bridge/windows';
import type { LogicalRect } from './geometry';
import type { WindowRole } from './labels';
import { isRolePinned } from './pin';
import { PLATFORM } from './platform';

export type Placement =
  | { kind: 'center' }
  | { kind: 'at'; x: number; y: number }
  // The shell chooses.
  | { kind: 'shell' };

export interface AppWindowOptions {
  label: string;
  role: WindowRole;
  query: Record<string, string | undefined>;
  title: string;
  width: number;
  height: number;
  minWidth?: number;
  minHeight?: number;
  placement: Placement;
  // Outer position and size (as windows report them), set again once created: the shell may have
  // moved the window, and it sizes a new window by its viewport.
  geometry?: LogicalRect;
  acceptFirstMouse?: boolean;
  preventOverflow?: boolean;
  zoomHotkeysEnabled?: boolean;
  // Called once when the window is destroyed or could not be created.
  onGone?: () => void;
}

export function pageUrl(query: Record<string, string | undefined>): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) if (value !== undefined) params.set(key, value);
  const text = params.toString();
  return text === '' ? 'index.html' : `index.html?${text}`;
}

// True when the shell created the window. Never throws.
export async function createAppWindow(options: AppWindowOptions): Promise<boolean> {
  let gone = false;
  const stop = onWindowDestroyed((label) => {
    if (label === options.label) finish();
  });
  function finish() {
    if (gone) return;
    gone = true;
    stop();
    options.onGone?.();
  }

  const place = options.placement;
  try {
    await createWindow({
      label: options.label,
      url: pageUrl(options.query),
      title: options.title,
      width: options.width,
      height: options.height,
      minWidth: options.minWidth,
      minHeight: options.minHeight,
      x: place.kind === 'at' ? place.x : undefined,
      y: place.kind === 'at' ? place.y : undefined,
      center: place.kind === 'center',
      resizable: true,
      decorations: true,
      alwaysOnTop: isRolePinned(options.role),
      acceptFirstMouse: options.acceptFirstMouse ?? false,
      zoomHotkeysEnabled: options.zoomHotkeysEnabled ?? PLATFORM === 'windows',
      preventOverflow: options.preventOverflow ?? false,
    });
  } catch (e) {
    console.error(`Could not create window ${options.label}`, e);
    finish();
    return false;
  }
  if (options.geometry) {
    const g = options.geometry;
    await setWindowPosition({ x: g.x, y: g.y }, options.label).catch(() => undefined);
    await setWindowOuterSize(g.width, g.height, options.label).catch(() => undefined);
  }
  return true;
}
