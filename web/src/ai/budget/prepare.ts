// The prepare step of a run: the model's limits, then the snapshot sized by them.
import type { ModelLimits } from '../../bridge';
import { getModelLimits } from '../client/commands';
import { normalizeAiError } from '../client/errors';
import type { AiConnection } from '../connections/store';
import type { ContextSource } from '../context/source';
import { sendSnapshot, type BuildMessages, type RequestSnapshot } from './snapshot';

export interface PreparedRequest {
  connection: AiConnection;
  snapshot: RequestSnapshot;
  temperature: number | null;
}

const STOPPING = new Set(['unreachable', 'no_connection', 'auth_failed', 'rate_limited']);

export const UNAVAILABLE_LIMITS: ModelLimits = Object.freeze({
  contextTokens: null,
  maxOutputTokens: null,
  model: null,
  source: 'unavailable',
  pricing: null,
}) as ModelLimits;

export async function prepareRequest(
  connection: AiConnection,
  sources: readonly ContextSource[],
  buildMessages: BuildMessages,
  temperature: number | null,
): Promise<PreparedRequest> {
  let limits: ModelLimits;
  try {
    limits = await getModelLimits(connection);
  } catch (failure) {
    const error = normalizeAiError(failure);
    if (STOPPING.has(error.code)) throw error;
    limits = UNAVAILABLE_LIMITS;
  }
  const used: AiConnection = {
    ...connection,
    contextTokens: limits.contextTokens ?? connection.contextTokens,
    model: limits.model ?? connection.model,
  };
  if (used.contextTokens === undefined) delete used.contextTokens;
  return { connection: used, snapshot: sendSnapshot(sources, used, buildMessages, limits), temperature };
}
