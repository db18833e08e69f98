// The workspace window: its provider stack, surfaces, toasts, load progress, navigator and frame.
export { AppRoot } from './AppRoot';
export { WorkspaceWindow, type WorkspaceWindowProps } from './WorkspaceWindow';
export { showToast, dismissToast, toastStore, DEFAULT_TOAST_DURATION_MS, type Toast, type ToastOptions } from './toasts';
export { ToastHost } from './ToastHost';
export {
  LARGE_DOCUMENT_CHARACTERS,
  formatLoadSize,
  hideLoadProgress,
  isLargeDocument,
  loadProgressStore,
  setLoadPhase,
  showLoadProgress,
  type LoadPhase,
  type LoadProgress,
} from './loadProgress';
export { LoadProgressOverlay } from './LoadProgressOverlay';
export { isPrimaryRequest, isSurfaceRequest, isUtilityRequest, type SurfaceRequest, type SurfaceKind } from './surfaceRequest';
export { presentationModeFor, surfacePlacement, widthClassOf, type PresentationMode, type WidthClass } from './presentation';
export { SurfaceProvider, useSurfaces, presentExternally, type SurfaceContextValue } from './SurfaceProvider';
export { SurfaceHost, OPEN_SAVE_WORKSPACE_EVENT } from './SurfaceHost';
export { cleanInternalWorkspace, type InternalWorkspace } from './surfaceState';
export { DocumentNavigator, useDocumentNavigator, type NavigatorContextValue } from './DocumentNavigator';
export { findBoardLocation, restoreActions, type SessionLocation } from './restoreLocation';
export { openFirstDocument, loadReadDocument } from './openFlow';
export { isSessionHandle, isSessionPath, pickDocument } from './pickDocument';
export { windowStackIndex } from './useWindowStack';
export { setTheme } from './theme';
export { windowTitle } from './title';
