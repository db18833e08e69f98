// The one entry point of document editing: applies an action to a document and answers the new
// document and whether anything changed. Pure: the input document is never changed.
import type { Board, BoardDocument } from '../document';
import { sameDocumentHandle } from '../document-handle';
import type { ApplyResult, DocumentEditAction, DocumentEditActionType, EditContext, OutlineAction } from './actions';
import { applyArchiveAction } from './archiveActions';
import { applyBoardAction } from './boardActions';
import { applyColumnAction } from './columnActions';
import { addAiPrompt } from './aiPrompt';
import { DocumentDraft } from './draft';
import { applyGroupAction } from './groupActions';
import { applyCardChange } from './itemActions';
import { applyMapActions } from './mapActions';
import { applyMoveAction } from './moveActions';
import { planOutlineDelete, planOutlineMove, type OutlinePlan } from './outlineMove';
import { planOutlineKeyboard } from './outlineKeyboard';
import { refreshChoiceCaptions, type ChangedCard } from './playTags';
import { done, refuse, REASON, type Outcome, type Step } from './step';

const ACTION_TYPES = [
  'ADD_BOARD', 'APPEND_IMPORTED_BOARDS', 'DUPLICATE_BOARD', 'RENAME_BOARD', 'RENAME_BOARD_WITH_ASSET_REWRITE',
  'DELETE_BOARD', 'REORDER_BOARDS', 'SORT_BOARDS_ALPHA', 'UPDATE_BOARD_SETTINGS', 'UPDATE_BOARD_THEME',
  'SET_BOARD_COLUMN_WIDTH_DEFAULT', 'REPLACE_BOARDS_AFTER_ASSET_REWRITE',
  'ADD_COLUMN', 'RENAME_COLUMN', 'DELETE_COLUMN', 'DUPLICATE_COLUMN', 'PASTE_COLUMN', 'REORDER_COLUMNS',
  'SET_COLUMN_TINT', 'SET_COLUMN_PLAY', 'SET_COLUMN_WIDTH_OVERRIDE', 'SET_COLUMN_CUSTOM_WIDTH',
  'ADD_ITEM', 'INSERT_ITEM', 'EDIT_ITEM', 'BATCH_EDIT_ITEMS', 'REPLACE_CARD_CONTENT', 'SET_ITEM_COMMENT',
  'SET_ITEM_TINT', 'SET_ITEM_BLUR', 'SET_ITEM_CONTENT_COLLAPSED', 'BATCH_SET_ITEM_TINT', 'BATCH_SET_ITEM_BLUR',
  'BATCH_SET_ITEM_CONTENT_COLLAPSED', 'SPLIT_ITEM', 'MERGE_SELECTED_ITEMS', 'DELETE_ITEM', 'BATCH_DELETE_ITEMS',
  'MOVE_ITEM', 'DUPLICATE_ITEM', 'REORDER_ITEMS', 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', 'BATCH_MOVE_ITEMS',
  'BATCH_DUPLICATE_ITEMS', 'MOVE_SELECTED_BLOCKS_IN_COLUMN', 'NEST_ITEMS_INTO_CARD', 'PASTE_CARDS',
  'CREATE_GROUP', 'GROUP_SELECTED_ITEMS', 'ADD_ITEM_TO_GROUP', 'REMOVE_ITEM_FROM_GROUP', 'UNGROUP_ITEM',
  'TOGGLE_GROUP_COLLAPSE',
  'ARCHIVE_ITEM', 'BATCH_ARCHIVE_ITEMS', 'ARCHIVE_VISIBLE_DONE', 'CLEAR_ARCHIVE', 'CLEAR_VISIBLE_ARCHIVE',
  'SORT_COLUMN_ITEMS', 'SORT_BOARD_ITEMS',
  'MOVE_OUTLINE', 'DELETE_OUTLINE', 'OUTLINE_KEYBOARD', 'APPLY_MAP_ACTIONS', 'APPLY_MAP_DOCUMENT_ACTION', 'ADD_AI_PROMPT',
] as const satisfies readonly DocumentEditActionType[];

// Every action type listed once: a type added to the union but not here fails to compile.
type Missing = Exclude<DocumentEditActionType, (typeof ACTION_TYPES)[number]>;
const allListed: Missing extends never ? true : never = true;
void allListed;

export const DOCUMENT_EDIT_ACTION_TYPES: ReadonlySet<DocumentEditActionType> = new Set(ACTION_TYPES);

export function isDocumentEditAction(action: { type: string }): action is DocumentEditAction {
  return DOCUMENT_EDIT_ACTION_TYPES.has(action.type as DocumentEditActionType);
}

/** Cards whose text or tags differ between two versions of the boards (by id). */
function changedCardsBetween(before: readonly Board[], after: readonly Board[]): ChangedCard[] {
  const old = new Map<string, Board['columns'][number]['items'][number]>();
  for (const b of before) for (const c of b.columns) for (const card of c.items) old.set(card.id, card);
  const changed: ChangedCard[] = [];
  for (const b of after) for (const c of b.columns) for (const card of c.items) {
    const was = old.get(card.id);
    if (was !== card && (!was || was.text !== card.text)) changed.push({ previous: was ?? null, next: card });
  }
  return changed;
}

function fromPlan(step: Step, plan: OutlinePlan): Outcome {
  if (!plan.ok) return refuse(plan.reason);
  const changedCards = changedCardsBetween(step.document.boards, plan.boards);
  return done({ boards: plan.boards, ...(plan.focus ? { focus: plan.focus } : {}), changedCards });
}

function applyOutlineAction(step: Step, a: OutlineAction): Outcome | ApplyResult {
  const { document, context } = step;
  switch (a.type) {
    case 'MOVE_OUTLINE':
    case 'DELETE_OUTLINE':
    case 'OUTLINE_KEYBOARD': {
      if (a.expectedBoards !== document.boards || a.expectedSettings !== document.settings) return refuse('changed');
      if (a.type === 'MOVE_OUTLINE') return fromPlan(step, planOutlineMove(document.boards, document.settings, a.request, context));
      if (a.type === 'DELETE_OUTLINE') return fromPlan(step, planOutlineDelete(document.boards, a.sources, document.settings));
      return fromPlan(step, planOutlineKeyboard(document.boards, document.settings, a.request, context));
    }
    case 'APPLY_MAP_ACTIONS':
      return applyMapActions(document, a.actions, a.expectedBoards, a.expectedSettings, context);
    case 'APPLY_MAP_DOCUMENT_ACTION': {
      if (a.expectedBoards !== document.boards) return refuse('changed');
      // One ordinary edit on the story map's behalf; requests that carry their own checks do not nest.
      if (!a.action || !isDocumentEditAction(a.action) || isOutlineAction(a.action)) return refuse(REASON.notAllowed);
      return applyDocumentAction(document, a.action, context);
    }
    case 'ADD_AI_PROMPT': {
      if (!sameDocumentHandle(a.expectedDocumentHandle, context.documentHandle)) return refuse(REASON.changed);
      const settings = addAiPrompt(document.settings, a.prompt);
      return settings ? done({ settings, recordUndo: false }) : refuse(REASON.invalid);
    }
  }
}

const OUTLINE_TYPES = new Set(['MOVE_OUTLINE', 'DELETE_OUTLINE', 'OUTLINE_KEYBOARD', 'APPLY_MAP_ACTIONS', 'APPLY_MAP_DOCUMENT_ACTION', 'ADD_AI_PROMPT']);

function isOutlineAction(a: DocumentEditAction): a is OutlineAction {
  return OUTLINE_TYPES.has(a.type);
}

const BOARD_TYPES = new Set(ACTION_TYPES.slice(0, 12));
const COLUMN_TYPES = new Set(ACTION_TYPES.slice(12, 22));
const GROUP_TYPES = new Set(['CREATE_GROUP', 'GROUP_SELECTED_ITEMS', 'ADD_ITEM_TO_GROUP', 'REMOVE_ITEM_FROM_GROUP', 'UNGROUP_ITEM', 'TOGGLE_GROUP_COLLAPSE']);
const ARCHIVE_TYPES = new Set(['ARCHIVE_ITEM', 'BATCH_ARCHIVE_ITEMS', 'ARCHIVE_VISIBLE_DONE', 'CLEAR_ARCHIVE', 'CLEAR_VISIBLE_ARCHIVE', 'SORT_COLUMN_ITEMS', 'SORT_BOARD_ITEMS']);

function dispatch(step: Step, a: DocumentEditAction): Outcome | ApplyResult {
  if (isOutlineAction(a)) return applyOutlineAction(step, a);
  if (BOARD_TYPES.has(a.type)) return applyBoardAction(step, a as Parameters<typeof applyBoardAction>[1]);
  if (COLUMN_TYPES.has(a.type)) return applyColumnAction(step, a as Parameters<typeof applyColumnAction>[1]);
  if (GROUP_TYPES.has(a.type)) return applyGroupAction(step, a as Parameters<typeof applyGroupAction>[1]);
  if (ARCHIVE_TYPES.has(a.type)) return applyArchiveAction(step, a as Parameters<typeof applyArchiveAction>[1]);
  const item = a as Parameters<typeof applyCardChange>[1];
  return applyCardChange(step, item) ?? applyMoveAction(step, item) ?? refuse(REASON.notAllowed);
}

/**
 * Applies one editing action. `applied` is false when the action was refused (with a `reason`)
 * or would change nothing; the document is then the one given.
 */
export function applyDocumentAction(document: BoardDocument, action: DocumentEditAction, context: EditContext = {}): ApplyResult {
  if (!action || !isDocumentEditAction(action)) return { document, applied: false, reason: REASON.notAllowed };
  if (context.readOnly || context.fileConflict) return { document, applied: false, reason: REASON.readOnly };
  const step: Step = { draft: new DocumentDraft(document), document, context };
  const outcome = dispatch(step, action);
  if (!('kind' in outcome)) return outcome;
  if (outcome.kind === 'refused') {
    return outcome.reason === undefined ? { document, applied: false } : { document, applied: false, reason: outcome.reason };
  }
  let next = outcome.boards ? { ...document, boards: outcome.boards } : step.draft.commit();
  if (outcome.settings) next = { ...next, settings: outcome.settings };
  if (outcome.changedCards && outcome.changedCards.length > 0) {
    const boards = refreshChoiceCaptions(next.boards, outcome.changedCards, context.documentPath ?? '');
    if (boards !== next.boards) next = { ...next, boards };
  }
  const boardsChanged = next.boards.length !== document.boards.length || next.boards.some((b, i) => b !== document.boards[i]);
  if (!boardsChanged && next.settings === document.settings) return { document, applied: false };
  if (!boardsChanged) next = { ...next, boards: document.boards };
  const result: ApplyResult = { document: next, applied: true };
  if (outcome.focus) result.focus = outcome.focus;
  if (outcome.recordUndo === false || !boardsChanged) result.recordUndo = false;
  if (outcome.renamedBoard) result.renamedBoard = outcome.renamedBoard;
  return result;
}
