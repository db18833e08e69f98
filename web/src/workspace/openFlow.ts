// Opening a document in this window, with the loading progress for large texts. The file is
// marked open through the document state, which changes only the marker line of the file's text.
import { errorMessage, type DocumentHandle, type FileContent } from '../bridge';
import { handleFileName } from '../document-handle';
import { isMarkedOpen, readDocumentSnapshot, type ActiveSession, type DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { nextFrame } from './frames';
import { hideLoadProgress, isLargeDocument, setLoadPhase, showLoadProgress } from './loadProgress';
import { restoreActions } from './restoreLocation';

export type Notify = (text: string) => void;

export interface FirstDocumentOptions {
  readOnly?: boolean;
  restoreState?: unknown;
  activeSession?: unknown;
  /** The file's open marker was left by this window itself (its page ended and came back). */
  ownsOpenMarker?: boolean;
  notify: Notify;
}

function asActiveSession(value: unknown): ActiveSession | null {
  if (!value || typeof value !== 'object') return null;
  return typeof (value as { path?: unknown }).path === 'string' ? (value as ActiveSession) : null;
}

/**
 * The window's first document, named by its query. Answers whether it opened. A document marked
 * open elsewhere opens read-only; an editable one is marked open in its file.
 */
export async function openFirstDocument(
  session: DocumentSession,
  handle: DocumentHandle,
  options: FirstDocumentOptions,
): Promise<boolean> {
  const name = handleFileName(handle);
  showLoadProgress(name);
  await nextFrame();
  let snapshot: FileContent;
  try {
    snapshot = await readDocumentSnapshot(handle);
  } catch (error) {
    hideLoadProgress();
    options.notify(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
    return false;
  }
  const large = isLargeDocument(snapshot.content);
  if (large) {
    setLoadPhase('parsing', snapshot.content.length);
    await nextFrame();
  } else hideLoadProgress();
  try {
    const readOnly = !!options.readOnly;
    const result = await session.openDocument(handle, {
      preloaded: snapshot,
      readOnly,
      respectOpenMarker: !options.ownsOpenMarker,
    });
    if (large) {
      setLoadPhase('rendering');
      await nextFrame();
    }
    const activeSession = asActiveSession(options.activeSession);
    if (activeSession) session.dispatch({ type: 'SET_ACTIVE_SESSION', session: activeSession });
    for (const action of restoreActions(session.getState().boards, options.restoreState)) session.dispatch(action);
    if (result.readOnly && !readOnly) options.notify(translate('workspace.toasts.openedReadOnlyLocked'));
    return true;
  } catch (error) {
    options.notify(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
    return false;
  } finally {
    hideLoadProgress();
  }
}

export type WelcomeLoadResult = 'loaded' | 'markedOpenElsewhere';

/**
 * Loads a document read by the welcome screen. An editable document whose file says it is open
 * elsewhere is not loaded: the caller asks the writer first.
 */
export async function loadReadDocument(
  session: DocumentSession,
  handle: DocumentHandle,
  snapshot: FileContent,
  readOnly: boolean,
): Promise<WelcomeLoadResult> {
  const large = isLargeDocument(snapshot.content);
  if (large) {
    showLoadProgress(handleFileName(handle), snapshot.content.length, 'parsing');
    await nextFrame();
  }
  try {
    if (!readOnly && isMarkedOpen(snapshot.content)) return 'markedOpenElsewhere';
    if (large) {
      setLoadPhase('rendering');
      await nextFrame();
    }
    await session.openDocument(handle, { preloaded: snapshot, readOnly, respectOpenMarker: false });
    session.dispatch({ type: 'SET_ACTIVE_SESSION', session: null });
    return 'loaded';
  } finally {
    if (large) hideLoadProgress();
  }
}
