// The review of a several-card rewrite that came back from a batch: one row per card that was
// sent, matched against the document as it is now, and the verdict the jobs dialog shows.
import type { Board, Card, DocumentSettings } from '../../document';
import { isForeign } from '../apply/applyProposal';
import { AiFailure } from '../apply/failure';
import { replaceProse } from '../apply/proseOnly';
import { parseEditPlan } from '../editPlans/parsePlan';
import type { AiBatchJob } from './jobs';
import { remapJob } from './remapJob';
import type { Resolution } from './sentCards';

export const ROW_STATUSES = ['ready', 'unchanged', 'changed', 'missing', 'ambiguous', 'invalid'] as const;
export type RewriteRowStatus = (typeof ROW_STATUSES)[number];

export interface RewriteRow {
  sentId: string;
  title: string;
  status: RewriteRowStatus;
  /** The card it is now, when it was found. */
  cardId: string | null;
  /** Why an invalid row cannot be applied, as a text key. */
  reason?: string;
  before?: string;
  replacement?: string;
}

type Settings = Pick<DocumentSettings, 'playMode' | 'dateTimeFormat'>;

const distinct = (ids: unknown): string[] => (Array.isArray(ids) ? [...new Set(ids.filter((id): id is string => typeof id === 'string'))] : []);

/** A rewrite of several whole cards: mode rewrite, no text selection, more than one distinct card. */
export function isMultiRewrite(request: Record<string, unknown>): boolean {
  return request.mode === 'rewrite' && !request.selection && distinct(request.cardIds).length > 1;
}

/** The reply read leniently: texts per card id, or null when it is not a rewrite reply at all. */
function readReply(text: string): Map<string, string[]> | null {
  let value: unknown;
  try {
    value = JSON.parse(text.trim().replace(/^```(?:json)?[^\S\n]*\n/, '').replace(/\n?```\s*$/, ''));
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || !Array.isArray((value as { rewrites?: unknown }).rewrites)) return null;
  const out = new Map<string, string[]>();
  for (const entry of (value as { rewrites: unknown[] }).rewrites) {
    if (typeof entry !== 'object' || entry === null || typeof (entry as { cardId?: unknown }).cardId !== 'string') continue;
    const { cardId, text: t } = entry as { cardId: string; text?: unknown };
    out.set(cardId, [...(out.get(cardId) ?? []), typeof t === 'string' ? t : '']);
  }
  return out;
}

function locate(boards: readonly Board[], id: string): { card: Card; board: Board } | null {
  for (const board of boards) for (const column of board.columns) for (const card of column.items) if (card.id === id) return { card, board };
  return null;
}

function matchedRow(base: Pick<RewriteRow, 'sentId' | 'title'>, id: string, reply: Map<string, string[]> | null, boards: readonly Board[], settings: Settings): RewriteRow {
  const invalid = (reason: string): RewriteRow => ({ ...base, status: 'invalid', cardId: id, reason });
  if (!reply) return invalid('ai.batch.rewrite.unreadable');
  const texts = reply.get(base.sentId) ?? [];
  if (texts.length === 0) return invalid('ai.batch.rewrite.notReturned');
  if (texts.length > 1) return invalid('ai.batch.rewrite.returnedTwice');
  const replacement = texts[0]!.trim();
  if (replacement === '') return invalid('ai.feedback.cardRequired');
  const at = locate(boards, id);
  if (!at || at.card.kind !== 'card') return invalid('ai.feedback.destinationGone');
  if (isForeign(at.board)) return invalid('ai.feedback.foreignDocument');
  let next: Card;
  try {
    next = replaceProse(at.card, replacement, settings);
  } catch (error) {
    return invalid(error instanceof AiFailure ? error.message : String(error));
  }
  if (next.text === at.card.text) return { ...base, status: 'unchanged', cardId: id };
  return { ...base, status: 'ready', cardId: id, before: at.card.text, replacement };
}

export function rewriteRows(job: Pick<AiBatchJob, 'request' | 'sentCards' | 'result'>, resolutions: ReadonlyMap<string, Resolution>, boards: readonly Board[], settings: Settings): RewriteRow[] {
  const reply = readReply(job.result?.text ?? '');
  return distinct(job.request.cardIds).map((sentId) => {
    const base = { sentId, title: job.sentCards[sentId]?.title || sentId };
    const found = resolutions.get(sentId) ?? { status: 'missing' as const, id: null };
    if (found.status === 'missing' || found.status === 'ambiguous') return { ...base, status: found.status, cardId: null };
    if (found.status === 'changed') return { ...base, status: 'changed', cardId: found.id };
    return matchedRow(base, found.id!, reply, boards, settings);
  });
}

/** "2 ready · 1 changed": the counts of the statuses that occur, in status order. */
export function rowSummary(rows: readonly RewriteRow[], t: (key: string, values?: Record<string, unknown>) => string): string {
  return ROW_STATUSES.map((status) => [status, rows.filter((r) => r.status === status).length] as const)
    .filter(([, count]) => count > 0)
    .map(([status, count]) => t(`ai.batch.rewrite.count.${status}`, { count }))
    .join(' · ');
}

/** What the jobs dialog says of a succeeded job of this document beyond "ready", as a text key; null when it is ready. */
export function jobVerdict(job: AiBatchJob, boards: readonly Board[], settings: Settings): string | null {
  const mode = job.request.mode;
  if (mode === 'rewrite' || mode === 'edit') {
    const remapped = remapJob(job, boards, settings);
    const attention = isMultiRewrite(job.request)
      ? rewriteRows(job, remapped.resolutions, boards, settings).some((r) => r.status !== 'ready' && r.status !== 'unchanged')
      : remapped.changedTitles.length > 0;
    if (attention) return 'ai.batch.status.attention';
  }
  if (mode !== 'edit') return null;
  try {
    const plan = parseEditPlan(job.result?.text ?? '');
    if (plan.steps.length > 0) return null;
    return plan.questions.length > 0 ? 'ai.batch.status.questions' : 'ai.batch.status.empty';
  } catch {
    return 'ai.batch.status.invalid';
  }
}
