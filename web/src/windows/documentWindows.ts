// Document windows: opening one, and finding the window that already shows a document.
import { emitTo, type DocumentHandle } from '../bridge';
import { setWindowOuterSize, setWindowPosition, windowExists, windowOuterPosition } from '../bridge/windows';
import { encodeQueryPayload } from '../boot/queryPayload';
import { handlePath } from '../document-handle';
import { translate } from '../i18n';
import { createAppWindow, type Placement } from './createAppWindow';
import { resolveLogicalGeometry, type LogicalRect, type WindowGeometry } from './geometry';
import { askAllWindows, normaliseDocumentPath } from './identity';
import { currentWindowLabel, newDocumentWindowLabel } from './labels';
import { requireSeparateWindows } from './platform';
import { bringWindowToFront } from './raise';

export interface RestoreState {
  activeBoard?: number;
  focusedColumnIndex?: number | null;
  focusedItemIndex?: number | null;
}

export interface OpenDocumentWindowOptions {
  readOnly?: boolean;
  restoreState?: RestoreState;
  activeSession?: unknown;
  geometry?: WindowGeometry;
}

export interface DocumentNavigation {
  restoreState?: RestoreState;
  linkId?: string;
}

export const DOCUMENT_WINDOW_SIZE = { width: 1280, height: 820 };
export const DOCUMENT_WINDOW_MIN = { width: 375, height: 600 };
export const CASCADE_OFFSET = 30;

export async function openDocumentWindow(
  handle?: DocumentHandle | null,
  options: OpenDocumentWindowOptions = {},
): Promise<string | null> {
  if (!requireSeparateWindows('openDocumentWindow')) return null;
  const label = newDocumentWindowLabel();
  const query = {
    doc: '1',
    handle: handle ? encodeQueryPayload(handle) : undefined,
    readOnly: options.readOnly ? '1' : undefined,
    restore: options.restoreState ? encodeQueryPayload(options.restoreState) : undefined,
    session: options.activeSession !== undefined ? encodeQueryPayload(options.activeSession) : undefined,
  };

  let geometry: LogicalRect | undefined;
  let placement: Placement = { kind: 'shell' };
  if (options.geometry) {
    geometry = await resolveLogicalGeometry(options.geometry);
    placement = { kind: 'at', x: geometry.x, y: geometry.y };
  } else {
    try {
      const here = await windowOuterPosition();
      placement = { kind: 'at', x: here.x + CASCADE_OFFSET, y: here.y + CASCADE_OFFSET };
    } catch {
      // The shell places the window.
    }
  }

  const created = await createAppWindow({
    label,
    role: 'document',
    query,
    title: translate('common.appName'),
    width: geometry?.width ?? DOCUMENT_WINDOW_SIZE.width,
    height: geometry?.height ?? DOCUMENT_WINDOW_SIZE.height,
    minWidth: DOCUMENT_WINDOW_MIN.width,
    minHeight: DOCUMENT_WINDOW_MIN.height,
    placement,
    geometry,
    acceptFirstMouse: true,
    preventOverflow: true,
  });
  return created ? label : null;
}

export function openNewWindow(): Promise<string | null> {
  return openDocumentWindow();
}

interface IdentityAnswer {
  requestId?: unknown;
  label?: unknown;
  documentPath?: unknown;
}

// The label of another window showing the document, judged by the answers within the wait.
export async function findDocumentWindow(handle: DocumentHandle | null | undefined): Promise<string | null> {
  const path = normaliseDocumentPath(handlePath(handle));
  if (path === '') return null;
  const answers = await askAllWindows<IdentityAnswer>(
    'document-window:identity-request',
    'document-window:identity-response',
  );
  const self = currentWindowLabel();
  const match = answers.find(
    (a) =>
      typeof a.label === 'string' &&
      a.label !== self &&
      normaliseDocumentPath(a.documentPath) === path,
  );
  return match ? (match.label as string) : null;
}

export async function focusDocumentWindow(
  handle: DocumentHandle | null | undefined,
  navigation: DocumentNavigation = {},
): Promise<string | null> {
  if (!requireSeparateWindows('focusDocumentWindow')) return null;
  const label = await findDocumentWindow(handle);
  if (!label) return null;
  await emitTo(label, 'document-window:navigate', navigation).catch(() => undefined);
  await bringWindowToFront(label);
  return label;
}

export async function focusWindowByLabel(label: string): Promise<void> {
  if (!requireSeparateWindows('focusWindowByLabel')) return;
  const exists = await windowExists(label).catch(() => false);
  if (exists) await bringWindowToFront(label);
}

// Moves and resizes this window's outer frame, as geometries are saved. Returns false when the
// shell refused either step.
export async function applyWindowGeometry(geometry: WindowGeometry | null | undefined): Promise<boolean> {
  if (!geometry) return false;
  const g = await resolveLogicalGeometry(geometry);
  const moved = await setWindowPosition({ x: g.x, y: g.y }).then(() => true, () => false);
  const sized = await setWindowOuterSize(g.width, g.height).then(() => true, () => false);
  return moved && sized;
}
