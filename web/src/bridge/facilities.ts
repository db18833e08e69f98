// Shell facilities: dotted names, governed by the backend's permission table. A `label` left out
// means the calling window.

export interface LogicalPosition {
  x: number;
  y: number;
}

// Outer position and size in logical units, with the window's scale factor.
export interface WindowBounds {
  x: number;
  y: number;
  width: number;
  height: number;
  scaleFactor: number;
}

// A monitor's work area in logical units.
export interface MonitorInfo {
  name: string | null;
  x: number;
  y: number;
  width: number;
  height: number;
  scaleFactor: number;
}

export interface CreateWindowOptions {
  label: string;
  // Relative to the application's page origin, e.g. "index.html?doc=1".
  url: string;
  title: string;
  width: number;
  height: number;
  minWidth?: number;
  minHeight?: number;
  x?: number;
  y?: number;
  center: boolean;
  resizable: boolean;
  decorations: boolean;
  alwaysOnTop: boolean;
  acceptFirstMouse: boolean;
  zoomHotkeysEnabled: boolean;
  preventOverflow: boolean;
}

type Target = { label?: string };
type Done = null;

export interface Facilities {
  'event.emit': { args: { event: string; payload: unknown }; result: Done };
  'event.emit_to': { args: { target: string; event: string; payload: unknown }; result: Done };

  // Resolves once the window exists; rejects when the shell could not create it.
  'window.create': { args: CreateWindowOptions; result: Done };
  'window.exists': { args: { label: string }; result: boolean };
  'window.labels': { args: Record<string, never>; result: string[] };
  'window.show': { args: Target; result: Done };
  'window.unminimize': { args: Target; result: Done };
  'window.set_focus': { args: Target; result: Done };
  'window.set_always_on_top': { args: Target & { alwaysOnTop: boolean }; result: Done };
  // Composited drawing moves a whole view without painting it again; a page drawn directly shows
  // a key a frame sooner. Where the machine has a graphics device the page is always composited.
  'window.set_composited': { args: Target & { composited: boolean }; result: Done };
  'window.set_position': { args: Target & LogicalPosition; result: Done };
  // The viewport's size, or with `outer` the outer frame's as `window.geometry` reports it.
  'window.set_size': { args: Target & { width: number; height: number; outer?: boolean }; result: Done };
  'window.set_title': { args: Target & { title: string }; result: Done };
  'window.close': { args: Target; result: Done };
  'window.destroy': { args: Target; result: Done };
  'window.outer_position': { args: Target; result: LogicalPosition };
  'window.scale_factor': { args: Target; result: number };
  'window.geometry': { args: Target; result: WindowBounds };
  'window.current_monitor': { args: Target; result: MonitorInfo | null };
  'window.title': { args: Target; result: string };
  'window.inner_size': { args: Target; result: { width: number; height: number } };
  'window.available_monitors': { args: Record<string, never>; result: MonitorInfo[] };

  // Watches one granted file, not recursively; notices arrive as `fs:change` events carrying the
  // answered id (see fileWatch.ts). A save that replaces the file by a rename is reported too.
  'fs.watch': { args: { path: string }; result: number };
  'fs.unwatch': { args: { id: number }; result: Done };
  // Whole-file text access; `baseDir` "appConfig" makes `path` relative to the application's
  // configuration folder. Reading a missing file rejects.
  'fs.read_text_file': { args: { path: string; baseDir?: FileBaseDir }; result: string };
  'fs.write_text_file': { args: { path: string; contents: string; baseDir?: FileBaseDir }; result: Done };
  // Whole-file bytes, carried as Base64.
  'fs.write_file': { args: { path: string; contents: string }; result: Done };

  // The chosen path, or null when the user cancelled.
  'dialog.save': { args: SaveDialogOptions; result: string | null };
}

export type FileBaseDir = 'appConfig';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type FacilityName = keyof Facilities;
