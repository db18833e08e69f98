// How this window shows secondary views: as windows of their own or inside it, and where inside.
import type { WindowMode } from '../document-state/viewPreferences';
import type { SurfaceKind } from './surfaceRequest';

export type PresentationMode = 'externalDesktop' | 'internalDesktop' | 'internalMobile';
export type WidthClass = 'regular' | 'compact';
export type SurfacePlacement = 'fullScreen' | 'centeredModal' | 'sidePanel' | 'bottomSheet';

/** Built for a platform without separate windows: every view appears inside the window. */
export const FORCE_INTERNAL_SURFACES = false;

export const REGULAR_WIDTH_PX = 700;

export function presentationModeFor(
  separateWindows: boolean,
  windowMode: WindowMode,
  forceInternal: boolean = FORCE_INTERNAL_SURFACES,
): PresentationMode {
  if (!separateWindows) return 'internalMobile';
  if (forceInternal || windowMode === 'internal') return 'internalDesktop';
  return 'externalDesktop';
}

export const presentsInternally = (mode: PresentationMode) => mode !== 'externalDesktop';

export function widthClassOf(width: number): WidthClass {
  return width >= REGULAR_WIDTH_PX ? 'regular' : 'compact';
}

const PLACEMENTS: Record<SurfaceKind, Record<WidthClass, SurfacePlacement>> = {
  pdf: { regular: 'fullScreen', compact: 'fullScreen' },
  play: { regular: 'fullScreen', compact: 'fullScreen' },
  composition: { regular: 'fullScreen', compact: 'fullScreen' },
  exportPreview: { regular: 'fullScreen', compact: 'fullScreen' },
  mermaid: { regular: 'centeredModal', compact: 'fullScreen' },
  plot: { regular: 'centeredModal', compact: 'fullScreen' },
  storyGraph: { regular: 'centeredModal', compact: 'fullScreen' },
  read: { regular: 'sidePanel', compact: 'fullScreen' },
  countInspector: { regular: 'sidePanel', compact: 'bottomSheet' },
};

export function surfacePlacement(kind: SurfaceKind, widthClass: WidthClass): SurfacePlacement {
  return PLACEMENTS[kind][widthClass];
}
