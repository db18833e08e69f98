// Going to an outline entry on the board: the entry found again in the document as it is now,
// its board selected, a collapsed group opened, a hiding filter cleared, and the card revealed.
import { dispatchBoard } from '../board/boardDispatch';
import { DRAFT_EDITOR_SYNC_EVENT } from '../board/draftSync';
import type { DocumentSession } from '../document-state';
import { findSection, scanSections } from '../editing/sections';
import { visibleItemIndices } from '../filter';
import { translate } from '../i18n';
import { revealCard } from '../reveal';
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
  return revealCard(session.getState(), session.dispatch, card.id, anchor);
}
