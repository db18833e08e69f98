// What the keys of a focused card do: the command each key stands for, carried out on the
// document and the page.
import type { Dispatch, SetStateAction } from 'react';
import type { DocumentSession } from '../document-state';
import type { CardKeyCommand } from './cardKeys';
import { emptyCard, planDuplicate, planInsert, planLeitnerAnswer, planMove, planMoveToDone } from './cardCommands';
import { COLUMN_ADD_REQUEST, requestCardEdit, sendWindowEvent } from './cardEvents';
import { focusCardElement } from './internalLinks';
import { runCardCommand, type CardCommandDeps } from './runCardCommand';
import { readSelection } from './selectionState';
import { findCardPlace } from './useCardDraft';
import { moveFocusToColumn, pageScrollColumn } from '../reveal/focusMoves';

export interface LeitnerState {
  revealed: boolean;
  choice: 'wrong' | 'correct';
}

export interface CardKeyActionContext {
  session: DocumentSession;
  itemId: string;
  boardIndex: number;
  columnIndex: number;
  columnId: string | null;
  root: HTMLElement | null;
  deps: CardCommandDeps;
  startEdit: (caret: 'start' | 'end') => void;
  askDelete: () => void;
  /** Marks a paste for the editor about to open. */
  requestPaste: () => void;
  leitnerChoice: LeitnerState['choice'];
  setLeitner: Dispatch<SetStateAction<LeitnerState>>;
}

/** The commands that change the document, refused while it is read-only or in conflict. */
export const DOCUMENT_CHANGING_KEYS: ReadonlySet<CardKeyCommand['type']> = new Set<CardKeyCommand['type']>([
  'insert', 'archive', 'askDelete', 'moveToDone', 'duplicate', 'moveOutOfGroup', 'move', 'toggleGroup', 'leitnerAnswer', 'editAndPaste',
]);

export function runCardKeyCommand(command: CardKeyCommand, ctx: CardKeyActionContext): void {
  const now = findCardPlace(ctx.session.getState().boards, ctx.itemId);
  const currentBoard = ctx.session.getState().boards[ctx.boardIndex];
  if (!now || !currentBoard) return;
  const at = { boardIndex: now.boardIndex, columnIndex: now.columnIndex, itemIndex: now.itemIndex };
  const dispatchPlan = (action: ReturnType<typeof planMove>) => action && ctx.session.dispatch(action);
  const selection = readSelection(ctx.session.getState().selection);
  switch (command.type) {
    case 'focusColumn':
      ctx.session.dispatch({ type: 'SET_FOCUS', boardIndex: ctx.boardIndex, columnIndex: ctx.columnIndex, itemIndex: null });
      ctx.root?.closest<HTMLElement>('[data-column-root]')?.focus();
      return;
    case 'copy':
      runCardCommand({ id: 'copyCard' }, ctx.deps);
      return;
    case 'cut':
      runCardCommand({ id: 'cut' }, ctx.deps);
      return;
    case 'copyLink':
      runCardCommand({ id: 'copyLink' }, ctx.deps);
      return;
    case 'edit':
      ctx.startEdit(command.caret);
      return;
    case 'editAndPaste':
      ctx.requestPaste();
      ctx.startEdit('end');
      return;
    case 'leitnerReveal':
      ctx.setLeitner((l) => ({ ...l, revealed: !l.revealed }));
      return;
    case 'leitnerSwitch':
      ctx.setLeitner((l) => ({ ...l, choice: l.choice === 'correct' ? 'wrong' : 'correct' }));
      return;
    case 'leitnerAnswer':
      dispatchPlan(planLeitnerAnswer(currentBoard, at, ctx.leitnerChoice === 'correct'));
      ctx.setLeitner({ revealed: false, choice: 'correct' });
      return;
    case 'toggleGroup':
      ctx.session.dispatch({ type: 'TOGGLE_GROUP_COLLAPSE', groupId: ctx.itemId });
      return;
    case 'insert': {
      const fresh = emptyCard();
      const action = planInsert(currentBoard, at, command.where, fresh);
      if (!action) return;
      ctx.session.dispatch(action);
      requestCardEdit({ itemId: fresh.id, created: true });
      return;
    }
    case 'archive':
      runCardCommand({ id: 'archive' }, ctx.deps);
      return;
    case 'askDelete':
      ctx.askDelete();
      return;
    case 'openAddEditor':
      if (ctx.columnId) sendWindowEvent(COLUMN_ADD_REQUEST, { columnId: ctx.columnId, position: command.position });
      return;
    case 'moveToDone':
      dispatchPlan(planMoveToDone(currentBoard, at));
      return;
    case 'duplicate':
      dispatchPlan(planDuplicate(currentBoard, at, command.direction));
      return;
    case 'moveOutOfGroup':
      ctx.session.dispatch({ type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', ...at, direction: command.direction });
      return;
    case 'move': {
      const inColumn = selection && selection.boardIndex === ctx.boardIndex ? { columnIndex: selection.columnIndex, itemIds: selection.itemIds } : null;
      dispatchPlan(planMove(currentBoard, at, command.direction, inColumn));
      focusCardElement(ctx.itemId);
      return;
    }
    case 'page': {
      const scroller = ctx.root?.closest<HTMLElement>('[data-column-scroll]');
      if (scroller) pageScrollColumn(scroller, command.direction);
      return;
    }
    case 'focusAcross': {
      const state = ctx.session.getState();
      const next = now.columnIndex + (command.direction === 'left' ? -1 : 1);
      // Left of the first column is the board panel.
      if (next < 0) {
        ctx.session.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
        requestAnimationFrame(() => document.querySelector<HTMLElement>('[data-board-panel] [aria-current="true"], [data-board-panel] button')?.focus());
      } else moveFocusToColumn(state, ctx.session.dispatch, next, { columnIndex: now.columnIndex, cardId: ctx.itemId, element: ctx.root });
      return;
    }
    case 'focusNeighbour': {
      const list = ctx.root?.closest('[data-column-root]') ?? ctx.root?.parentElement;
      const cards = [...(list?.querySelectorAll<HTMLElement>('[data-card-root]') ?? [])];
      const index = cards.indexOf(ctx.root!);
      const next = cards[index + (command.direction === 'up' ? -1 : 1)];
      if (next) next.focus();
      else list?.querySelector<HTMLElement>(`[data-add-target="${command.direction === 'up' ? 'top' : 'bottom'}"]`)?.focus();
      return;
    }
  }
}
