// Apply and Discard of the pending structure. The document is changed in one batch; the map
// believes it only once the boards it reads back are the planned ones.
import type { Board, BoardDocument, DocumentSettings } from '../../document';
import type { MapAction } from '../../editing';
import { identityRecords } from '../model/fresh';
import { restoreLayout } from '../model/restore';
import type { StoryMapLayout } from '../model/types';
import { documentWalk } from '../model/walk';
import { planChanges, type MapPlan } from './plan';

export interface ApplyDocument {
  getState(): { boards: Board[]; settings: DocumentSettings; readOnly: boolean; fileConflict: unknown };
  dispatch(action: { type: 'APPLY_MAP_ACTIONS'; actions: MapAction[]; expectedBoards: Board[]; expectedSettings?: DocumentSettings }): void;
}

export type ApplyOutcome =
  | { applied: true; layout: StoryMapLayout }
  | { applied: false; reason: 'readOnly' | 'changed' | 'refused' | 'empty' | 'invalid'; plan: MapPlan };

/** What the boards hold in order: the ids and texts that the plan promised. */
export function structureKey(boards: readonly Board[]): string {
  return JSON.stringify(
    boards.map((b) => [b.name, b.columns.map((c) => [c.name, c.isArchive, c.items.map((i) => [i.id, i.kind, i.groupId ?? null, i.text])])]),
  );
}

function current(doc: ApplyDocument): BoardDocument {
  const s = doc.getState();
  return { boards: s.boards, settings: s.settings } as BoardDocument;
}

/** The layout once the document holds the planned structure: identity of the new boards, nothing pending. */
export function settledLayout(layout: StoryMapLayout, boards: readonly Board[]): StoryMapLayout {
  const next: StoryMapLayout = { ...layout, identity: identityRecords(documentWalk(boards)), orderDirty: [] };
  delete next.fittedOrder;
  delete next.fallbackBoardId;
  delete next.fallbackColumnId;
  const loose = Object.keys(next.nodes).some((id) => next.nodes[id]!.parentId !== next.identity[id]?.parentId);
  // Loose cards now live in the board and column made for them; draw them there.
  return loose ? { ...restoreLayout(boards, next, { forceParents: true }), viewport: layout.viewport, preferences: layout.preferences } : next;
}

/**
 * Applies the plan made for `plan.expected` boards. A refused or ineffective batch is never
 * taken as applied: the answer carries the plan recomputed against what the document now is.
 */
export function applyPlan(layout: StoryMapLayout, doc: ApplyDocument, plan: MapPlan, expected: readonly Board[]): ApplyOutcome {
  const recompute = () => planChanges(layout, current(doc));
  const state = doc.getState();
  if (state.readOnly || state.fileConflict) return { applied: false, reason: 'readOnly', plan: recompute() };
  if (state.boards !== expected) return { applied: false, reason: 'changed', plan: recompute() };
  if (plan.error) return { applied: false, reason: 'invalid', plan };
  if (plan.actions.length === 0) return { applied: true, layout: settledLayout(layout, state.boards) };
  doc.dispatch({ type: 'APPLY_MAP_ACTIONS', actions: plan.actions, expectedBoards: state.boards, expectedSettings: state.settings });
  const after = doc.getState().boards;
  if (after === state.boards || structureKey(after) !== structureKey(plan.boards)) return { applied: false, reason: 'refused', plan: recompute() };
  return { applied: true, layout: settledLayout(layout, after) };
}

/** Pending moves go back to their document containers; hand-arranged orders are forgotten. */
export function discardStructure(layout: StoryMapLayout, boards: readonly Board[]): StoryMapLayout {
  const restored = restoreLayout(boards, layout, { forceParents: true, includeSelections: true });
  const next: StoryMapLayout = { ...restored, orderDirty: [], viewport: layout.viewport, preferences: layout.preferences };
  delete next.fittedOrder;
  delete next.fallbackBoardId;
  delete next.fallbackColumnId;
  return next;
}
