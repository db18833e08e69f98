// The surfaces shown inside this window: one primary view and one utility panel at a time.
import { clampWidth, INSPECTOR_PANEL_WIDTH, READ_PANEL_WIDTH, readPanelWidth } from './panelWidths';
import { isPrimaryRequest, isUtilityRequest, type PrimaryRequest, type SurfaceRequest, type UtilityRequest } from './surfaceRequest';

export interface SurfaceState {
  primary: PrimaryRequest | null;
  utility: UtilityRequest | null;
  /** Grows on each restore so the utility panel mounts afresh. */
  workspaceRevision: number;
}

/** What a session file keeps of the window's surfaces. */
export interface InternalWorkspace {
  primary: PrimaryRequest | null;
  utility: UtilityRequest | null;
  readPanelWidth: number;
  inspectorPanelWidth: number;
}

export type SurfaceAction =
  | { type: 'PRESENT'; request: SurfaceRequest }
  | { type: 'REPLACE'; request: SurfaceRequest }
  | { type: 'CLOSE_PRIMARY' }
  | { type: 'CLOSE_UTILITY' }
  | { type: 'RESTORE_WORKSPACE'; workspace: InternalWorkspace | null };

export const initialSurfaceState: SurfaceState = { primary: null, utility: null, workspaceRevision: 0 };

export function surfaceReducer(state: SurfaceState, action: SurfaceAction): SurfaceState {
  switch (action.type) {
    case 'PRESENT':
    case 'REPLACE': {
      const request = action.request;
      if (isUtilityRequest(request)) {
        // Presenting the open panel again keeps it as it is.
        if (action.type === 'PRESENT' && state.utility?.kind === request.kind) return state;
        return { ...state, utility: request };
      }
      return isPrimaryRequest(request) ? { ...state, primary: request } : state;
    }
    case 'CLOSE_PRIMARY':
      return state.primary === null ? state : { ...state, primary: null };
    case 'CLOSE_UTILITY':
      return state.utility === null ? state : { ...state, utility: null };
    case 'RESTORE_WORKSPACE':
      return {
        primary: action.workspace?.primary ?? null,
        utility: action.workspace?.utility ?? null,
        workspaceRevision: state.workspaceRevision + 1,
      };
  }
}

/** A saved workspace made safe: requests of the wrong class dropped, widths kept in range. */
export function cleanInternalWorkspace(raw: unknown): InternalWorkspace | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  return {
    primary: isPrimaryRequest(r.primary) ? r.primary : null,
    utility: isUtilityRequest(r.utility) ? r.utility : null,
    readPanelWidth: clampWidth(r.readPanelWidth, READ_PANEL_WIDTH),
    inspectorPanelWidth: clampWidth(r.inspectorPanelWidth, INSPECTOR_PANEL_WIDTH),
  };
}

export function captureWorkspace(state: SurfaceState): InternalWorkspace {
  return {
    primary: state.primary,
    utility: state.utility,
    readPanelWidth: readPanelWidth(READ_PANEL_WIDTH),
    inspectorPanelWidth: readPanelWidth(INSPECTOR_PANEL_WIDTH),
  };
}
