// Sending a prepared request as a provider batch and recording its job on the device.
import type { BatchReceipt, ChatRequest } from '../../bridge';
import type { Board, DocumentSettings } from '../../document';
import type { PreparedRequest } from '../budget/prepare';
import type { AiConnection } from '../connections/store';
import type { AiRequest } from '../workspace/requests';
import type { AiBatchJob } from './jobs';
import type { BatchJobStore } from './jobStore';
import { buildSentCards } from './sentCards';

const REQUEST_FIELDS = ['mode', 'scopeKind', 'boardIndex', 'columnIndex', 'itemIndex', 'cardId', 'cardIds', 'cardText', 'selection', 'scopeLabel', 'contextText', 'contextKind'] as const;

/** The part of a workspace request a job keeps: plain data, no callbacks. */
export function storedRequest(request: AiRequest): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of REQUEST_FIELDS) if (request[key] !== undefined) out[key] = request[key];
  return out;
}

// A rewrite sends its card's text without citing the card: the target must still be found again.
const targetsOf = (request: AiRequest): string[] =>
  request.mode === 'rewrite' || request.mode === 'edit' ? [...new Set([...(request.cardId ? [request.cardId] : []), ...(request.mode === 'rewrite' ? (request.cardIds ?? []) : [])])] : [];

export interface SubmitJob {
  prepared: PreparedRequest;
  connection: AiConnection;
  request: AiRequest;
  instruction: string;
  boards: readonly Board[];
  settings: Pick<DocumentSettings, 'playMode'>;
  documentPath: string | null;
  store: BatchJobStore;
  submit: (connection: AiConnection, request: ChatRequest) => Promise<BatchReceipt>;
  newId: () => string;
  now?: () => number;
}

/**
 * Submits and records the job. A job the storage refuses is still held by the store, listed and
 * checked, so the paid result is not lost; the storage failure is thrown for the writer to see.
 */
export async function submitBatchJob(s: SubmitJob): Promise<AiBatchJob> {
  const { snapshot, temperature } = s.prepared;
  const model = s.prepared.connection.model ?? s.connection.model ?? '';
  const receipt = await s.submit(s.connection, {
    model,
    messages: snapshot.messages.map((m) => ({ role: m.role, content: m.content })),
    temperature,
    maxTokens: snapshot.maxTokens,
  });
  const job: AiBatchJob = {
    id: s.newId(),
    batchId: receipt.batchId,
    connectionId: s.connection.id,
    model,
    createdAt: (s.now ?? Date.now)(),
    documentPath: s.documentPath,
    status: receipt.status,
    instruction: s.instruction,
    request: storedRequest(s.request),
    snapshot: snapshot as unknown as Record<string, unknown>,
    sentCards: buildSentCards(snapshot.messages.map((m) => m.content), s.boards, s.settings, targetsOf(s.request)),
  };
  s.store.add(job);
  return job;
}

/** Removes the job; a finished one is also deleted at the provider, whatever that answers. */
export function discardJob(
  store: BatchJobStore,
  job: AiBatchJob,
  connections: readonly AiConnection[],
  remove: (connection: AiConnection, batchId: string) => Promise<boolean>,
  finished: boolean,
): void {
  store.remove(job.id);
  const connection = connections.find((c) => c.id === job.connectionId);
  if (finished && connection) void remove(connection, job.batchId).catch(() => undefined);
}
