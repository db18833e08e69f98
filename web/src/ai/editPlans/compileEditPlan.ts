// Compiling a plan step by step on a working copy of the document, so every step is checked and
// shown before anything reaches the document.
import type { Board, BoardDocument, Card, DocumentSettings } from '../../document';
import { newRuntimeId } from '../../document';
import type { MapAction } from '../../editing';
import { AiFailure, failureOf } from '../apply/failure';
import { checkRoundTrip } from '../apply/roundTrip';
import { isBlockingIssue, issueText, newIssues } from '../apply/storyChecks';
import { PlanCompiler, reduceWorkingCopy, type CompileOptions } from './compiler';
import { deleteStep, duplicateStep, insertStep, moveStep } from './itemSteps';
import type { CompiledPlan, CompiledStep, EditPlan, PlanEntry } from './planTypes';
import { HeadingLedger, headingStep, splitStep } from './splitHeading';
import type { StepResult } from './stepTypes';
import { addBoardStep, addColumnStep, addGroupStep } from './structureSteps';
import { cueStep, editStep, tagStep, tkStep } from './textSteps';

export interface CompileInput {
  state: { boards: Board[]; settings: DocumentSettings; fileOpen: boolean; activeBoard?: number };
  plan: EditPlan;
  settings: DocumentSettings;
  referencedIds: ReadonlySet<string>;
  fullTextIds: ReadonlySet<string>;
  editableIds: ReadonlySet<string>;
  requestBoardIndex: number;
  excluded?: ReadonlySet<number>;
  reduce?: CompileOptions['reduce'];
  newId?: () => string;
}

function runStep(c: PlanCompiler, entry: Exclude<PlanEntry, { op: 'unknown' }>, index: number, headings: HeadingLedger): StepResult {
  switch (entry.op) {
    case 'insert':
      return insertStep(c, entry);
    case 'duplicate':
      return duplicateStep(c, entry);
    case 'move':
      return moveStep(c, entry);
    case 'delete':
      return deleteStep(c, entry);
    case 'edit':
      return editStep(c, entry);
    case 'cue':
      return cueStep(c, entry);
    case 'tk':
      return tkStep(c, entry);
    case 'tag':
      return tagStep(c, entry);
    case 'add_board':
      return addBoardStep(c, entry);
    case 'add_column':
      return addColumnStep(c, entry);
    case 'add_group':
      return addGroupStep(c, entry);
    case 'split':
      return splitStep(c, entry, headings);
    case 'heading':
      return headingStep(c, entry, index, headings);
  }
}

// The editing model drops an empty comment map, so an empty map and none are the same here.
const canonical = (value: unknown): string =>
  JSON.stringify(value, (_key, v: unknown) =>
    v && typeof v === 'object' && !Array.isArray(v)
      ? Object.fromEntries(Object.entries(v as Record<string, unknown>).filter(([k, x]) => x !== undefined && !(k === 'lineComments' && Object.keys(x as object).length === 0)).sort(([a], [b]) => a.localeCompare(b)))
      : v,
  );

const CARD_FIELDS: (keyof Card)[] = [
  'text', 'important', 'dueDate', 'tags', 'kind', 'groupId', 'metadataGap', 'collapsed', 'contentCollapsed', 'tint', 'blur',
  'syntax', 'linkId', 'countView', 'play', 'comment', 'lineComments',
];

/** Every change the step made must be one its review shows. */
function reviewedOnly(c: PlanCompiler, result: StepResult, after: BoardDocument): boolean {
  for (const edit of result.edited ?? []) {
    const before = c.locate(edit.id)?.item;
    const now = c.locate(edit.id, after)?.item;
    const action = result.actions.find((a) => a.type === 'EDIT_ITEM' && c.locate(edit.id)?.itemIndex === a.itemIndex);
    if (!before || !now || !action || action.type !== 'EDIT_ITEM') return false;
    for (const field of CARD_FIELDS) {
      if (canonical(before[field]) !== canonical(now[field]) && !edit.fields.includes(field)) return false;
    }
    for (const [field, value] of Object.entries(action.item)) {
      if (canonical(now[field as keyof Card]) !== canonical(value)) return false;
    }
  }
  for (const action of result.actions) {
    if (action.type !== 'INSERT_ITEM') continue;
    const arrived = c.locate(action.item.id, after)?.item;
    if (!arrived || canonical(arrived) !== canonical(action.item)) return false;
  }
  return true;
}

function finish(c: PlanCompiler, input: CompileInput, base: BoardDocument, actions: MapAction[]): Pick<CompiledPlan, 'issues' | 'error' | 'persistence'> {
  if (actions.length === 0) return { issues: [], error: null, persistence: null };
  try {
    const issues = newIssues(base.boards, c.doc.boards, input.state.activeBoard ?? input.requestBoardIndex, input.settings)
      .filter(isBlockingIssue)
      .map(issueText);
    const persistence = checkRoundTrip(c.doc.boards, c.doc.settings, c.doc.fileOpen);
    return { issues, error: persistence ? 'ai.feedback.notPersistable' : null, persistence };
  } catch (error) {
    return { issues: [], error: failureOf(error).key, persistence: null };
  }
}

export function compileEditPlan(input: CompileInput): CompiledPlan {
  const base: BoardDocument = {
    boards: input.state.boards,
    settings: input.state.settings,
    fileOpen: input.state.fileOpen,
    hasWelcomeScreenSettings: true,
  };
  const c = new PlanCompiler(base, {
    settings: input.settings,
    referencedIds: input.referencedIds,
    fullTextIds: input.fullTextIds,
    editableIds: input.editableIds,
    requestBoardIndex: input.requestBoardIndex,
    newId: input.newId ?? newRuntimeId,
    reduce: input.reduce ?? reduceWorkingCopy,
  });
  const headings = new HeadingLedger();
  const actions: MapAction[] = [];
  const createdIds: string[] = [];
  const steps: CompiledStep[] = input.plan.steps.map((entry, index) => {
    const compiled: CompiledStep = { index, op: entry.op, status: 'ok', preview: { label: '' }, error: null, errorValues: {} };
    if (input.excluded?.has(index)) {
      compiled.status = 'excluded';
      if (entry.op === 'heading') compiled.preview.heading = { title: entry.title.trim(), level: entry.level, anchor: entry.beforeText ?? null };
      return compiled;
    }
    if (entry.op === 'unknown') return { ...compiled, status: 'blocked', error: entry.error };
    try {
      const result = runStep(c, entry, index, headings);
      const after = c.run(result.actions);
      if (!reviewedOnly(c, result, after)) throw new AiFailure('ai.edit.errors.unreviewedChange');
      c.doc = after;
      actions.push(...result.actions);
      createdIds.push(...(result.created ?? []));
      for (const id of result.created ?? []) c.created.add(id);
      if ('key' in entry && entry.key && result.key) c.keys.set(entry.key, result.key);
      result.commit?.();
      const cardId = (result.edited?.[0]?.id ?? (result.key?.kind === 'item' ? result.key.id : undefined)) as string | undefined;
      compiled.preview = { ...result.preview, ...(cardId ? { cardId } : {}) };
      if (!cardId && 'card' in entry) {
        const located = c.keys.get(entry.card)?.kind === 'item' ? null : c.locate(entry.card, after);
        if (located) compiled.preview.cardId = located.item.id;
      }
      return compiled;
    } catch (error) {
      const { key, values } = failureOf(error);
      return { ...compiled, status: 'blocked', error: key, errorValues: values };
    }
  });
  return { actions, boards: c.doc.boards, steps, createdIds, ...finish(c, input, base, actions), baseBoards: input.state.boards };
}

export function isPlanApplicable(plan: CompiledPlan): boolean {
  return plan.actions.length > 0 && plan.error === null && plan.issues.length === 0 && plan.steps.every((s) => s.status !== 'blocked');
}
