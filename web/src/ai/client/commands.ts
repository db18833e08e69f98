// One thin wrapper per AI backend command. Rejections are normalised to an AiError, except for
// the key commands, whose plain message passes through.
import { invoke, type BatchReceipt, type BatchStatus, type ChatRequest, type ConnectionRef, type ModelLimits, type ProbeResult, type ProviderKind } from '../../bridge';
import { normalizeAiError } from './errors';

/** The members of a stored connection the backend takes, and no other. */
export function connectionRef(connection: { id: string; kind: string; baseUrl: string }): ConnectionRef {
  return { id: connection.id, kind: connection.kind as ProviderKind, baseUrl: connection.baseUrl };
}

type Connectionish = Parameters<typeof connectionRef>[0];

async function normalised<T>(call: Promise<T>): Promise<T> {
  try {
    return await call;
  } catch (error) {
    throw normalizeAiError(error);
  }
}

export function probeConnection(connection: Connectionish, apiKey?: string | null): Promise<ProbeResult> {
  const args: { connection: ConnectionRef; apiKey?: string } = { connection: connectionRef(connection) };
  if (apiKey) args.apiKey = apiKey;
  return normalised(invoke('ai_probe_connection', args));
}

export function getModelLimits(connection: Connectionish & { model: string | null }): Promise<ModelLimits> {
  return normalised(invoke('ai_model_limits', { connection: connectionRef(connection), model: connection.model ?? '' }));
}

export function submitBatch(connection: Connectionish, request: ChatRequest): Promise<BatchReceipt> {
  return normalised(invoke('ai_batch_submit', { connection: connectionRef(connection), request }));
}

export function getBatchStatus(connection: Connectionish, batchId: string): Promise<BatchStatus> {
  return normalised(invoke('ai_batch_status', { connection: connectionRef(connection), batchId }));
}

export function deleteBatch(connection: Connectionish, batchId: string): Promise<boolean> {
  return normalised(invoke('ai_batch_delete', { connection: connectionRef(connection), batchId }));
}

export async function storeApiKey(connectionId: string, key: string): Promise<void> {
  await invoke('ai_store_key', { connectionId, key });
}

export async function deleteApiKey(connectionId: string): Promise<void> {
  await invoke('ai_delete_key', { connectionId });
}

export function hasApiKey(connectionId: string): Promise<boolean> {
  return invoke('ai_key_status', { connectionId });
}
