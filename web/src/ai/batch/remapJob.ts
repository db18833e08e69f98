// A finished job made fit for the document as it is now: card ids that moved are rewritten in
// the sent messages, the result and the request, and cards that changed are named.
import type { Board, DocumentSettings } from '../../document';
import type { AiBatchJob } from './jobs';
import { resolveSentCards, type Resolution } from './sentCards';

export interface RemappedJob {
  request: Record<string, unknown>;
  snapshot: AiBatchJob['snapshot'];
  resultText: string;
  resolutions: Map<string, Resolution>;
  /** Titles of fully sent cards that are not as they were. */
  changedTitles: string[];
}

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

export function remapJob(job: AiBatchJob, boards: readonly Board[], settings: Pick<DocumentSettings, 'playMode'>): RemappedJob {
  const resolutions = resolveSentCards(job.sentCards, boards, settings);
  const mapped = new Map<string, string>();
  const changedTitles: string[] = [];
  for (const [sentId, r] of resolutions) {
    if (r.status === 'matched') mapped.set(sentId, r.id);
    else if (job.sentCards[sentId]!.full) changedTitles.push(job.sentCards[sentId]!.title || sentId);
  }
  const renamed = [...mapped].filter(([from, to]) => from !== to);
  const pattern = renamed.length > 0 ? new RegExp(renamed.map(([from]) => escape(from)).sort((a, b) => b.length - a.length).join('|'), 'g') : null;
  const renames = new Map(renamed);
  const rewrite = (text: string) => (pattern ? text.replace(pattern, (id) => renames.get(id) ?? id) : text);

  const snapshot = job.snapshot as { messages?: { role: string; content: string }[] };
  const nextSnapshot = Array.isArray(snapshot.messages)
    ? { ...job.snapshot, messages: snapshot.messages.map((m) => ({ ...m, content: rewrite(m.content) })) }
    : job.snapshot;

  const request = { ...job.request };
  const cardId = typeof request.cardId === 'string' ? request.cardId : null;
  request.cardId = cardId !== null ? (mapped.get(cardId) ?? null) : null;
  if (Array.isArray(request.cardIds)) request.cardIds = (request.cardIds as string[]).filter((id) => mapped.has(id)).map((id) => mapped.get(id)!);
  const anchor = request.cardId as string | null;
  if (anchor) {
    for (let b = 0; b < boards.length; b++)
      for (let c = 0; c < boards[b]!.columns.length; c++) {
        const at = boards[b]!.columns[c]!.items.findIndex((i) => i.id === anchor);
        if (at !== -1) Object.assign(request, { boardIndex: b, columnIndex: c, itemIndex: at });
      }
  }
  return { request, snapshot: nextSnapshot as AiBatchJob['snapshot'], resultText: rewrite(job.result?.text ?? ''), resolutions, changedTitles };
}
