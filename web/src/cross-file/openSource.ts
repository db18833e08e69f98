// Showing the card a reference points at: here, in this window's place for another document, or
// in the window that has that document.
import { locateCard, focusCardElement } from '../cards/internalLinks';
import { sendAction } from '../cards/windowActions';
import { linkIdForCard, parseReferenceTarget, resolveReferencePath } from '../document';
import { handlePath, pathHandle } from '../document-handle';
import type { DocumentSession } from '../document-state';
import type { DocumentHandle } from '../bridge';
import { focusDocumentWindow, openDocumentWindow } from '../windows';
import { isMarkdownPath, type CrossFileLoader } from './resolve';

export interface SourceOpeners {
  /** Documents open inside this window (in-window mode) rather than in windows of their own. */
  navigatesInternally: boolean;
  openInPlace(handle: DocumentHandle, linkId: string | undefined): Promise<boolean>;
  notify(text: string): void;
}

export type OpenOutcome = 'local' | 'in-place' | 'window' | 'missing' | 'refused';

export async function openReferenceSource(target: string, session: DocumentSession, loader: CrossFileLoader, openers: SourceOpeners): Promise<OpenOutcome> {
  const parsed = parseReferenceTarget(target.trim());
  if (!parsed) return 'missing';
  const state = session.getState();
  const current = handlePath(state.documentHandle);
  const path = parsed.path === '' ? current : resolveReferencePath(parsed.path, current);
  if (path === current) {
    const found = locateCard(state.boards, parsed);
    if (!found) return 'missing';
    sendAction(session.dispatch, { type: 'EXIT_READ_VIEW' });
    session.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
    session.dispatch({ type: 'SET_ACTIVE_BOARD', index: found.boardIndex });
    session.dispatch({ type: 'SET_FOCUS', boardIndex: found.boardIndex, columnIndex: found.columnIndex, itemIndex: found.itemIndex });
    focusCardElement(found.card.id);
    return 'local';
  }
  if (!isMarkdownPath(path)) return 'refused';
  const boards = loader.boards(path);
  const card = Array.isArray(boards) ? locateCard(boards, parsed)?.card : undefined;
  const linkId = card ? linkIdForCard(card) : parsed.anchorKind === 'linkId' ? parsed.anchor : undefined;
  const handle = pathHandle(path);
  if (openers.navigatesInternally) return (await openers.openInPlace(handle, linkId)) ? 'in-place' : 'missing';
  const shown = await focusDocumentWindow(handle, { linkId }).catch(() => null);
  if (shown) return 'window';
  await openDocumentWindow(handle).catch(() => null);
  return 'window';
}
