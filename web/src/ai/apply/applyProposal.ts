// Turning an accepted proposal into document actions, with every check run again first.
import type { Board, Card, DocumentSettings } from '../../document';
import { newRuntimeId } from '../../document';
import type { DocumentWindowState } from '../../document-state/state';
import type { MapAction } from '../../editing';
import type { CompiledPlan } from '../editPlans/planTypes';
import { isPlanApplicable } from '../editPlans/compileEditPlan';
import { findDestination, validateCandidates } from '../operations/candidates';
import { checkRewrites } from '../operations/rewriteJson';
import type { AiProposal, DraftCandidate } from '../operations/types';
import { applyActions, isEditable, type DocumentDispatch, type DocumentReducer } from './applyActions';
import { fail } from './failure';
import { readAsCard, replaceProse } from './proseOnly';
import { isBlockingIssue, newIssues } from './storyChecks';
import { applyMapActions } from '../../editing';

export interface ApplyTarget {
  boardIndex?: number;
  columnIndex?: number;
  itemIndex?: number;
  boardId?: string | null;
  columnId?: string | null;
  cardId?: string | null;
  cardIds?: string[];
  afterCardId?: string | null;
  groupId?: string | null;
}

export interface AppliedProposal {
  actions: MapAction[];
  boards: Board[];
  createdIds: string[];
}

type ProposalState = Pick<DocumentWindowState, 'boards' | 'settings' | 'fileOpen' | 'readOnly' | 'fileConflict' | 'activeBoard'>;

export const isForeign = (board: Board) => {
  const path = (board as Board & { sourceDocumentPath?: string | null }).sourceDocumentPath;
  return typeof path === 'string' && path !== '';
};

function locateCard(boards: readonly Board[], id: string) {
  for (let b = 0; b < boards.length; b++)
    for (let c = 0; c < boards[b]!.columns.length; c++) {
      const i = boards[b]!.columns[c]!.items.findIndex((item) => item.id === id);
      if (i !== -1) return { boardIndex: b, columnIndex: c, itemIndex: i, item: boards[b]!.columns[c]!.items[i]! };
    }
  return null;
}

function reduceAll(state: ProposalState, actions: readonly MapAction[]): Board[] {
  if (actions.length === 0) return [...state.boards];
  const doc = { boards: state.boards, settings: state.settings, fileOpen: state.fileOpen, hasWelcomeScreenSettings: true };
  const result = applyMapActions(doc, actions, doc.boards);
  if (!result.applied) fail('ai.feedback.invalidProposal');
  return result.document.boards;
}

function rewriteActions(proposal: Extract<AiProposal, { kind: 'texts' }>, target: ApplyTarget, settings: DocumentSettings, boards: readonly Board[]): MapAction[] {
  const rewrites = checkRewrites(proposal.rewrites, target.cardIds ?? proposal.rewrites.map((r) => r.cardId));
  const actions: MapAction[] = [];
  for (const r of rewrites) {
    const at = locateCard(boards, r.cardId);
    if (!at) continue;
    if (at.item.kind !== 'card') fail('ai.feedback.destinationGone');
    if (isForeign(boards[at.boardIndex]!)) fail('ai.feedback.foreignDocument');
    const next = replaceProse(at.item, r.replacement, settings);
    actions.push({ type: 'EDIT_ITEM', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex, item: proseItem(next) });
  }
  if (actions.length < rewrites.length) fail('ai.feedback.destinationGone');
  return actions;
}

const proseItem = (card: Card) => (card.lineComments !== undefined ? { text: card.text, lineComments: card.lineComments } : { text: card.text });

export function applyProposal(
  proposal: AiProposal,
  target: ApplyTarget,
  settings: DocumentSettings,
  accepted: readonly DraftCandidate[] | null,
  newId: () => string = newRuntimeId,
  state: ProposalState | null,
): AppliedProposal {
  if (proposal.kind === 'answer') throw new Error('Answer proposals are read-only and cannot be applied.');
  if (proposal.kind === 'structural_diff') throw new Error('Structural proposals require a reviewed structural plan.');
  if (proposal.kind === 'edits') throw new Error('Edit plans are compiled by compileEditPlan and applied by applyEditPlan.');
  if (!state || !isEditable(state)) fail('ai.feedback.notEditable');
  const boards = state.boards;
  let actions: MapAction[] = [];
  const createdIds: string[] = [];
  if (proposal.kind === 'texts') {
    actions = rewriteActions(proposal, target, settings, boards);
  } else {
    const destination = { boards, boardId: target.boardId ?? null, boardIndex: target.boardIndex, columnId: target.columnId ?? null };
    const board = boards[target.boardId ? boards.findIndex((b) => b.id === target.boardId) : (target.boardIndex ?? -1)];
    const found = findDestination({ ...destination, columnName: board?.columns[target.columnIndex ?? -1]?.name ?? null });
    const boardIndex = boards.indexOf(board!);
    if (isForeign(board!)) fail('ai.feedback.foreignDocument');
    if (proposal.kind === 'cards') {
      const chosen = accepted ?? proposal.candidates;
      if (chosen.length === 0) return { actions: [], boards: [...boards], createdIds: [] };
      const items = found.column.items;
      let position = Math.min(target.itemIndex ?? items.length, items.length);
      let anchor: Card | undefined;
      if (target.afterCardId) {
        const i = items.findIndex((c) => c.id === target.afterCardId);
        if (i === -1) fail('ai.feedback.destinationGone');
        anchor = items[i];
        position = i + 1;
      }
      const groupId = target.groupId ?? (anchor ? (anchor.kind === 'group' ? anchor.id : anchor.groupId) : null);
      const checked = validateCandidates(
        chosen.map((c) => ({ key: c.key, source: c.source })),
        { boards, boardIndex, columnId: found.column.id, position, groupId, activeBoard: state.activeBoard },
        settings,
      );
      if (checked.some((c) => c.blocked)) fail('ai.feedback.invalidProposal');
      chosen.forEach((candidate, k) => {
        const id = newId();
        createdIds.push(id);
        const item: Card = { ...readAsCard(candidate.source, settings), id, groupId };
        actions.push({ type: 'INSERT_ITEM', boardIndex, columnIndex: found.columnIndex, itemIndex: position + k, item });
      });
    } else {
      const items = found.column.items;
      const index = target.cardId ? items.findIndex((c) => c.id === target.cardId) : (target.itemIndex ?? -1);
      const card = items[index];
      if (!card || card.kind !== 'card') fail('ai.feedback.destinationGone');
      const next = replaceProse(card, proposal.replacement, settings);
      actions.push({ type: 'EDIT_ITEM', boardIndex, columnIndex: found.columnIndex, itemIndex: index, item: proseItem(next) });
    }
  }
  const after = reduceAll(state, actions);
  if (actions.length > 0 && newIssues(boards, after, state.activeBoard, settings).some(isBlockingIssue)) fail('ai.feedback.invalidProposal');
  return { actions, boards: after, createdIds };
}

export interface CheckedApply {
  expectedBoards: readonly Board[];
  expectedSettings: DocumentSettings;
  dispatch: DocumentDispatch;
  reducer?: DocumentReducer;
}

export function applyProposalChecked(
  proposal: AiProposal,
  target: ApplyTarget,
  settings: DocumentSettings,
  accepted: readonly DraftCandidate[] | null,
  newId: (() => string) | undefined,
  state: DocumentWindowState,
  checked: CheckedApply,
): AppliedProposal {
  if (state.boards !== checked.expectedBoards || state.settings !== checked.expectedSettings) fail('ai.feedback.stale');
  const applied = applyProposal(proposal, target, settings, accepted, newId, state);
  if (applied.actions.length > 0) applyActions(state, applied.actions, checked.dispatch, checked.reducer);
  return applied;
}

export function applyEditPlan(
  plan: CompiledPlan,
  state: DocumentWindowState,
  expectedBoards: readonly Board[],
  expectedSettings: DocumentSettings,
  dispatch: DocumentDispatch,
  reducer?: DocumentReducer,
): DocumentWindowState {
  if (!isEditable(state)) fail('ai.feedback.notEditable');
  if (state.boards !== expectedBoards || state.settings !== expectedSettings) fail('ai.feedback.stale');
  if (!isPlanApplicable(plan)) fail('ai.feedback.invalidProposal');
  return applyActions(state, plan.actions, dispatch, reducer);
}
