// What the plan review shows beside each step: groups of steps, heading results and the structure.
import type { Board, Card } from '../../document';
import type { CompiledPlan, CompiledStep, EditPlan } from './planTypes';
import { cardTitle } from './rules';

/** More steps than this, of more than one op, are shown grouped by op. */
export const GROUPING_THRESHOLD = 12;

export interface StepGroup {
  op: string;
  steps: CompiledStep[];
  blocked: number;
  open: boolean;
}

export function groupSteps(steps: readonly CompiledStep[]): StepGroup[] | null {
  const ops = [...new Set(steps.map((s) => s.op))];
  if (steps.length <= GROUPING_THRESHOLD || ops.length < 2) return null;
  return ops.map((op) => {
    const members = steps.filter((s) => s.op === op);
    const blocked = members.filter((s) => s.status === 'blocked').length;
    return { op, steps: members, blocked, open: blocked > 0 || members.length <= GROUPING_THRESHOLD };
  });
}

function locate(boards: readonly Board[], id: string): { board: Board; column: Board['columns'][number]; item: Card } | null {
  for (const board of boards) for (const column of board.columns) for (const item of column.items) if (item.id === id) return { board, column, item };
  return null;
}

export interface HeadingResult {
  cardId: string;
  title: string;
  /** Null for a card the plan creates: every line of it is added. */
  before: string | null;
  after: string;
  place: string;
}

/** One combined result per card with an included heading step. */
export function headingResults(plan: CompiledPlan): HeadingResult[] {
  const ids = [...new Set(plan.steps.filter((s) => s.op === 'heading' && s.status === 'ok' && s.preview.cardId).map((s) => s.preview.cardId!))];
  return ids.flatMap((id) => {
    const after = locate(plan.boards, id);
    if (!after) return [];
    const before = locate(plan.baseBoards, id);
    return [
      {
        cardId: id,
        title: cardTitle(before?.item ?? after.item),
        before: before ? before.item.text : null,
        after: after.item.text,
        place: `${after.board.name} / ${after.column.name}`,
      },
    ];
  });
}

/** Cards that have a heading step: their other steps show no diff of their own. */
export function cardsWithHeadings(plan: CompiledPlan): Set<string> {
  return new Set(plan.steps.filter((s) => s.op === 'heading' && s.preview.cardId).map((s) => s.preview.cardId!));
}

export interface PreviewItem {
  id: string;
  title: string;
  group: boolean;
  grouped: boolean;
  created: boolean;
  moved: boolean;
}

export interface PreviewBoard {
  id: string;
  name: string;
  isNew: boolean;
  columns: { id: string; name: string; items: PreviewItem[] }[];
}

const arrangement = (board: Board) => JSON.stringify(board.columns.map((c) => [c.id, c.name, c.items.map((i) => [i.id, i.groupId])]));

export function structurePreview(compiled: CompiledPlan, plan: EditPlan): PreviewBoard[] | null {
  const adds = plan.steps.some((s) => s.op === 'add_board' || s.op === 'add_column' || s.op === 'add_group');
  if (compiled.actions.length === 0 || !(adds || groupSteps(compiled.steps) !== null)) return null;
  const created = new Set(compiled.createdIds);
  const movedSteps = new Set(compiled.steps.filter((s) => s.op === 'move' && s.status === 'ok').map((s) => s.preview.cardId));
  const before = new Map<string, { column: string; group: string | null }>();
  for (const b of compiled.baseBoards) for (const c of b.columns) for (const i of c.items) before.set(i.id, { column: c.id, group: i.groupId });
  const baseById = new Map(compiled.baseBoards.map((b) => [b.id, b]));
  return compiled.boards
    .filter((b) => !baseById.has(b.id) || arrangement(baseById.get(b.id)!) !== arrangement(b))
    .map((b) => ({
      id: b.id,
      name: b.name,
      isNew: !baseById.has(b.id),
      columns: b.columns.map((c) => ({
        id: c.id,
        name: c.name,
        items: c.items.map((i) => {
          const was = before.get(i.id);
          return {
            id: i.id,
            title: cardTitle(i),
            group: i.kind === 'group',
            grouped: i.groupId !== null,
            created: created.has(i.id),
            moved: movedSteps.has(i.id) || (!!was && (was.column !== c.id || was.group !== i.groupId)),
          };
        }),
      })),
    }));
}
