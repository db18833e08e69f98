// Going to an outline entry on the board: the entry found again in the document as it is now,
// its board selected, a collapsed group opened, a hiding filter cleared, and the card revealed.
import { dispatchBoard } from '../board/boardDispatch';
import { DRAFT_EDITOR_SYNC_EVENT } from '../board/draftSync';
import type { DocumentSession } from '../document-state';
import { findSection, scanSections } from '../editing/sections';
import { visibleItemIndices } from '../filter';
import { translate } from '../i18n';
import { FLASH_CLASS, FLASH_MS, revealCard, scrollAnchorIntoView, type RevealAnchor } from '../reveal';
import { smoothScrollTo } from '../reveal/easedScroll';
import { announceBoardActivated } from '../side-panel/boardActions';
import { openCardEditors } from '../workspace-commands';
import type { OutlineNode } from './tree';

export function draftConflict(): boolean {
  return openCardEditors().some((e) => e.inConflict?.());
}

export function commitInlineEditors(): boolean {
  window.dispatchEvent(new CustomEvent(DRAFT_EDITOR_SYNC_EVENT, { detail: { ownerId: null } }));
  return !draftConflict();
}

/** The board-wide read view is showing instead of the columns. */
export function inBoardReadView(state: Pick<ReturnType<DocumentSession['getState']>, 'readView'>): boolean {
  return state.readView.active && state.readView.scope.kind === 'board';
}

export function readViewCard(cardId: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(`.read-view-body .read-view-card[data-card-id="${CSS.escape(cardId)}"]`);
}

/** The element that scrolls the read view. */
export function readScrollArea(from: Element | null): HTMLElement | null {
  for (let el = from?.parentElement ?? null; el; el = el.parentElement) {
    const overflow = getComputedStyle(el).overflowY;
    if ((overflow === 'auto' || overflow === 'scroll') && el.scrollHeight > el.clientHeight) return el;
  }
  return document.scrollingElement instanceof HTMLElement ? document.scrollingElement : null;
}

/** Scrolls the read view to the card (or the place inside it) and flashes it. */
function revealInReadView(card: HTMLElement, anchor: RevealAnchor | undefined): void {
  if (anchor) scrollAnchorIntoView(card, anchor);
  else {
    const area = readScrollArea(card);
    if (area) smoothScrollTo(area, area.scrollTop + card.getBoundingClientRect().top - area.getBoundingClientRect().top - 28);
  }
  card.classList.add(FLASH_CLASS);
  setTimeout(() => card.classList.remove(FLASH_CLASS), FLASH_MS);
}

const READ_VIEW_FRAMES = 30;

/** In the read view the entry is shown there (once drawn: a cleared filter or another board draws anew); a card it
 *  does not show leaves the read view and is revealed on the board. */
function showInReadView(session: DocumentSession, cardId: string, anchor: RevealAnchor | undefined, frames = 0): void {
  const card = readViewCard(cardId);
  if (card) return revealInReadView(card, anchor);
  if (frames > 0) {
    requestAnimationFrame(() => showInReadView(session, cardId, anchor, frames - 1));
    return;
  }
  session.notify(translate('outline.notInReadView'));
  dispatchBoard(session, { type: 'EXIT_READ_VIEW' });
  revealCard(session.getState(), session.dispatch, cardId, anchor);
}

export function navigateToEntry(session: DocumentSession, node: OutlineNode): boolean {
  if (!commitInlineEditors()) {
    session.notify(translate('outline.draftConflict'));
    return false;
  }
  const state = session.getState();
  const dispatch = (a: Parameters<typeof dispatchBoard>[1]) => dispatchBoard(session, a);
  const boardIndex = state.boards.findIndex((b) => b.id === node.boardId);
  const board = state.boards[boardIndex];
  if (!board) {
    session.notify(translate('outline.missing'));
    return false;
  }
  dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
  if (boardIndex !== state.activeBoard) dispatch({ type: 'SET_ACTIVE_BOARD', index: boardIndex });
  if (node.kind === 'board') {
    announceBoardActivated(board.id);
    return true;
  }
  const columnIndex = board.columns.findIndex((c) => c.id === node.columnId);
  const column = board.columns[columnIndex];
  if (!column) {
    session.notify(translate('outline.missing'));
    return false;
  }
  if (node.kind === 'column') {
    if (inBoardReadView(state)) {
      const first = column.items.map((c) => readViewCard(c.id)).find((el): el is HTMLElement => el !== null);
      if (first) revealInReadView(first, undefined);
      return true;
    }
    dispatch({ type: 'SET_FOCUS', boardIndex, columnIndex, itemIndex: null });
    requestAnimationFrame(() =>
      document.querySelector<HTMLElement>(`[data-board-column][data-column-index="${columnIndex}"]`)?.scrollIntoView?.({ block: 'nearest', inline: 'nearest', behavior: 'smooth' }),
    );
    return true;
  }
  const itemIndex = column.items.findIndex((c) => c.id === node.itemId);
  const card = column.items[itemIndex];
  if (!card) {
    session.notify(translate(node.kind === 'heading' || node.kind === 'storyGroup' ? 'outline.changed' : 'outline.missing'));
    return false;
  }
  let anchor: { start: number; raw: string; text: string } | undefined;
  if (node.kind === 'heading' || node.kind === 'storyGroup') {
    const section = findSection(scanSections(card.text), node);
    if (!section) {
      session.notify(translate('outline.changed'));
      return false;
    }
    anchor = { start: section.start, raw: section.raw, text: card.text };
  }
  // A collapsed group holding the card opens; a filter that hides it is cleared.
  const groupId = card.kind === 'group' ? null : card.groupId;
  let collapsedGroups = state.collapsedGroups;
  if (groupId) {
    const head = column.items.find((c) => c.id === groupId);
    if (head && (head.collapsed || state.collapsedGroups[groupId])) {
      dispatch({ type: 'TOGGLE_GROUP_COLLAPSE', groupId });
      collapsedGroups = { ...collapsedGroups, [groupId]: false };
    }
  }
  if (!visibleItemIndices(column, state.filter, state.filterMode, collapsedGroups).includes(itemIndex) && state.filter !== '') {
    dispatch({ type: 'SET_FILTER', filter: '' });
    session.notify(translate('outline.filterCleared'));
  }
  if (inBoardReadView(session.getState())) {
    showInReadView(session, card.id, anchor, boardIndex === state.activeBoard ? 2 : READ_VIEW_FRAMES);
    return true;
  }
  return revealCard(session.getState(), session.dispatch, card.id, anchor);
}
