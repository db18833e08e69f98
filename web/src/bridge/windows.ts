// Typed window operations of the shell. Every window opener goes through these.
import type {
  CreateWindowOptions,
  LogicalPosition,
  MonitorInfo,
  WindowBounds,
} from './facilities';
import { invoke } from './invoke';
import { listen } from './events';

export type { CreateWindowOptions, LogicalPosition, MonitorInfo, WindowBounds };

// The shell announces every destroyed window to all windows with this event.
export const WINDOW_DESTROYED_EVENT = 'window:destroyed';

declare global {
  interface Window {
    // Set by the shell before the page's scripts run.
    __tessmarchWindowLabel?: string;
  }
}

export function currentWindowLabel(): string {
  const label = typeof window !== 'undefined' ? window.__tessmarchWindowLabel : undefined;
  return typeof label === 'string' && label !== '' ? label : 'main';
}

export const createWindow = (options: CreateWindowOptions) => invoke('window.create', options);
export const windowExists = (label: string) => invoke('window.exists', { label });
export const listWindowLabels = () => invoke('window.labels', {});
export const showWindow = (label?: string) => invoke('window.show', { label });
export const unminimizeWindow = (label?: string) => invoke('window.unminimize', { label });
export const focusWindow = (label?: string) => invoke('window.set_focus', { label });
export const setWindowAlwaysOnTop = (alwaysOnTop: boolean, label?: string) =>
  invoke('window.set_always_on_top', { label, alwaysOnTop });
export const setWindowComposited = (composited: boolean, label?: string) =>
  invoke('window.set_composited', { label, composited });
export const setWindowPosition = (position: LogicalPosition, label?: string) =>
  invoke('window.set_position', { label, ...position });
export const setWindowSize = (width: number, height: number, label?: string) =>
  invoke('window.set_size', { label, width, height });
export const setWindowOuterSize = (width: number, height: number, label?: string) =>
  invoke('window.set_size', { label, width, height, outer: true });
export const setWindowTitle = (title: string, label?: string) =>
  invoke('window.set_title', { label, title });
// A close request: the window's page may still intercept it.
export const closeWindowByLabel = (label?: string) => invoke('window.close', { label });
// Destroys without a close request.
export const destroyWindow = (label?: string) => invoke('window.destroy', { label });
export const windowOuterPosition = (label?: string) => invoke('window.outer_position', { label });
export const windowScaleFactor = (label?: string) => invoke('window.scale_factor', { label });
export const windowBounds = (label?: string) => invoke('window.geometry', { label });
export const currentMonitor = (label?: string) => invoke('window.current_monitor', { label });
export const availableMonitors = () => invoke('window.available_monitors', {});

export function onWindowDestroyed(handler: (label: string) => void): () => void {
  return listen<{ label?: unknown }>(WINDOW_DESTROYED_EVENT, (payload) => {
    if (payload && typeof payload.label === 'string') handler(payload.label);
  });
}
