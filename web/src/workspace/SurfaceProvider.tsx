// Decides how this window shows its secondary views and keeps the ones shown inside it.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useRef, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { useDocumentSession } from '../document-state';
import {
  openExportPreviewWindow,
  openMermaidWindow,
  openPdfWindow,
  openPlotWindow,
  openStoryGraphWindow,
  supportsSeparateWindows,
  syncStoryGraphWindows,
} from '../windows';
import { storePanelWidth, INSPECTOR_PANEL_WIDTH, READ_PANEL_WIDTH } from './panelWidths';
import type { ExportPreviewPayload } from '../export/builders';
import { presentationModeFor, presentsInternally as internal, type PresentationMode, type WidthClass } from './presentation';
import { storyGraphPayloadOf } from './storyGraphPayload';
import { isUtilityRequest, type PrimaryRequest, type SurfaceRequest, type UtilityRequest } from './surfaceRequest';
import {
  captureWorkspace,
  cleanInternalWorkspace,
  initialSurfaceState,
  surfaceReducer,
  type InternalWorkspace,
} from './surfaceState';
import { useWidthClass } from './useWidthClass';

export const STORY_GRAPH_SYNC_DELAY_MS = 150;

export interface SurfaceContextValue {
  presentationMode: PresentationMode;
  presentsInternally: boolean;
  allowsExternalWindowActions: boolean;
  primarySurface: PrimaryRequest | null;
  utilitySurface: UtilityRequest | null;
  workspaceRevision: number;
  widthClass: WidthClass;
  presentSurface: (request: SurfaceRequest) => void;
  replaceSurface: (request: SurfaceRequest) => void;
  closeSurface: () => void;
  closeUtilitySurface: () => void;
  captureInternalWorkspace: () => InternalWorkspace;
  restoreInternalWorkspace: (workspace: unknown) => void;
}

/** Hands a request to the window opener of its kind. */
export function presentExternally(request: SurfaceRequest): void {
  const ignore = () => undefined;
  switch (request.kind) {
    case 'mermaid':
      void openMermaidWindow(request.payload, { origin: request.origin }).catch(ignore);
      return;
    case 'plot':
      void openPlotWindow(request.payload, { origin: request.origin }).catch(ignore);
      return;
    case 'pdf':
      void openPdfWindow(request.payload, { origin: request.origin }).catch(ignore);
      return;
    case 'storyGraph':
      void openStoryGraphWindow(request.payload).catch(ignore);
      return;
    case 'exportPreview':
      void openExportPreviewWindow(request.payload as ExportPreviewPayload).catch(ignore);
      return;
    default:
      console.warn(`presentSurface(${request.kind}) has no external-window adapter; use the desktop launch path`);
  }
}

function presentWithoutProvider(request: SurfaceRequest): void {
  if (supportsSeparateWindows()) presentExternally(request);
  else console.warn(`presentSurface(${request.kind}) called without a SurfaceProvider on a single-window platform`);
}

const DEFAULT_CONTEXT: SurfaceContextValue = {
  presentationMode: 'externalDesktop',
  presentsInternally: false,
  allowsExternalWindowActions: true,
  primarySurface: null,
  utilitySurface: null,
  workspaceRevision: 0,
  widthClass: 'regular',
  presentSurface: presentWithoutProvider,
  replaceSurface: presentWithoutProvider,
  closeSurface: () => undefined,
  closeUtilitySurface: () => undefined,
  captureInternalWorkspace: () => captureWorkspace(initialSurfaceState),
  restoreInternalWorkspace: () => undefined,
};

const SurfaceContext = createContext<SurfaceContextValue>(DEFAULT_CONTEXT);

export function useSurfaces(): SurfaceContextValue {
  return useContext(SurfaceContext);
}

function focusLater(element: HTMLElement | null): void {
  if (!element) return;
  requestAnimationFrame(() => {
    if (element.isConnected) element.focus();
  });
}

export interface SurfaceProviderProps {
  children?: ReactNode;
  /** For platforms without separate windows; the desktop always has them. */
  separateWindows?: boolean;
}

export function SurfaceProvider({ children, separateWindows = supportsSeparateWindows() }: SurfaceProviderProps) {
  const session = useDocumentSession();
  const windowMode = useStore(session.store, (s) => s.windowMode);
  const widthClass = useWidthClass();
  const [state, dispatch] = useReducer(surfaceReducer, initialSurfaceState);
  const stateRef = useRef(state);
  stateRef.current = state;
  const opener = useRef<{ primary: HTMLElement | null; utility: HTMLElement | null }>({ primary: null, utility: null });

  const presentationMode = presentationModeFor(separateWindows, windowMode);
  const inside = internal(presentationMode);

  const show = useCallback(
    (request: SurfaceRequest, type: 'PRESENT' | 'REPLACE') => {
      if (!inside) {
        presentExternally(request);
        return;
      }
      const slot = isUtilityRequest(request) ? 'utility' : 'primary';
      const active = document.activeElement;
      opener.current[slot] = active instanceof HTMLElement && active !== document.body ? active : null;
      dispatch({ type, request });
    },
    [inside],
  );

  const closeSurface = useCallback(() => {
    dispatch({ type: 'CLOSE_PRIMARY' });
    focusLater(opener.current.primary);
    opener.current.primary = null;
  }, []);

  const closeUtilitySurface = useCallback(() => {
    dispatch({ type: 'CLOSE_UTILITY' });
    focusLater(opener.current.utility);
    opener.current.utility = null;
  }, []);

  const restoreInternalWorkspace = useCallback((raw: unknown) => {
    const workspace = cleanInternalWorkspace(raw);
    if (workspace) {
      storePanelWidth(READ_PANEL_WIDTH, workspace.readPanelWidth);
      storePanelWidth(INSPECTOR_PANEL_WIDTH, workspace.inspectorPanelWidth);
    }
    dispatch({ type: 'RESTORE_WORKSPACE', workspace });
  }, []);

  // Open story-graph windows follow the document, a short while after it settles.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const watched = (s: ReturnType<typeof session.getState>) =>
      [s.boards, s.documentHandle, s.filter, s.filterMode, s.theme, s.settings.playMode] as const;
    let last = watched(session.getState());
    const stop = session.store.subscribe((next) => {
      const now = watched(next);
      if (now.every((value, i) => value === last[i])) return;
      last = now;
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        void syncStoryGraphWindows(storyGraphPayloadOf(session.getState())).catch(() => undefined);
      }, STORY_GRAPH_SYNC_DELAY_MS);
    });
    return () => {
      stop();
      if (timer !== null) clearTimeout(timer);
    };
  }, [session]);

  const value = useMemo<SurfaceContextValue>(
    () => ({
      presentationMode,
      presentsInternally: inside,
      allowsExternalWindowActions: presentationMode === 'externalDesktop',
      primarySurface: state.primary,
      utilitySurface: state.utility,
      workspaceRevision: state.workspaceRevision,
      widthClass,
      presentSurface: (request) => show(request, 'PRESENT'),
      replaceSurface: (request) => show(request, 'REPLACE'),
      closeSurface,
      closeUtilitySurface,
      captureInternalWorkspace: () => captureWorkspace(stateRef.current),
      restoreInternalWorkspace,
    }),
    [presentationMode, inside, state, widthClass, show, closeSurface, closeUtilitySurface, restoreInternalWorkspace],
  );

  return <SurfaceContext.Provider value={value}>{children}</SurfaceContext.Provider>;
}
