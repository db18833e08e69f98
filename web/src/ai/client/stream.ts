// A streamed generation over a channel, with the interface's own waiting limits. Each limit is
// longer than the backend's, so the backend's own error normally arrives first.
import { createChannel, invoke, type ChatRequest, type StreamEvent } from '../../bridge';
import { connectionRef } from './commands';
import { aiError, normalizeAiError, type AiError } from './errors';
import { newUuid } from './uuid';

export const FIRST_EVENT_MS = 310_000;
export const ACTIVITY_MS = 190_000;
export const TOTAL_MS = 31 * 60_000;
export const GRACE_MS = 1_000;

export type DoneEvent = Extract<StreamEvent, { type: 'done' }>;
export type ProgressEvent = Extract<StreamEvent, { type: 'progress' }>;

export interface GenerationHandle {
  /** The whole answer, untrimmed; rejects with an AiError. */
  result: Promise<string>;
  cancel: () => void;
}

const CUT_SHORT = new Set(['content_filter', 'tool_calls', 'tool_use', 'pause_turn', 'refusal']);

export function startGeneration(
  connection: { id: string; kind: string; baseUrl: string },
  request: ChatRequest,
  onDelta?: (piece: string) => void,
  onDone?: (event: DoneEvent) => void,
  onProgress?: (event: ProgressEvent) => void,
): GenerationHandle {
  const requestId = newUuid();
  let answer = '';
  let settled = false;
  let resolveResult!: (text: string) => void;
  let rejectResult!: (error: AiError) => void;
  const result = new Promise<string>((resolve, reject) => {
    resolveResult = resolve;
    rejectResult = reject;
  });
  // Callers that only cancel must not see an unhandled rejection.
  result.catch(() => undefined);

  let activity: ReturnType<typeof setTimeout> | undefined;
  let total: ReturnType<typeof setTimeout> | undefined;
  let grace: ReturnType<typeof setTimeout> | undefined;

  const askBackendToCancel = () => {
    invoke('ai_cancel', { requestId }).catch(() => undefined);
  };

  const finish = () => {
    settled = true;
    clearTimeout(activity);
    clearTimeout(total);
    clearTimeout(grace);
    channel.close();
  };

  const fail = (error: AiError) => {
    if (settled) return;
    finish();
    rejectResult(error);
  };

  const timedOut = () => {
    if (settled) return;
    fail(aiError('unreachable'));
    askBackendToCancel();
  };

  const onEvent = (event: StreamEvent) => {
    if (settled) return;
    clearTimeout(activity);
    activity = setTimeout(timedOut, ACTIVITY_MS);
    switch (event.type) {
      case 'progress':
        onProgress?.(event);
        return;
      case 'delta':
        answer += event.text;
        onDelta?.(event.text);
        return;
      case 'error':
        fail(normalizeAiError(event));
        return;
      default: {
        const done = event as DoneEvent;
        const reason = done.finishReason;
        if (reason === 'length' || reason === 'max_tokens') return fail(aiError('output_limit'));
        if (answer.trim() === '') return fail(aiError('incomplete_response'));
        if (reason !== null && CUT_SHORT.has(reason)) return fail(aiError('incomplete_response'));
        finish();
        onDone?.(done);
        resolveResult(answer);
      }
    }
  };

  const channel = createChannel<StreamEvent>(onEvent);
  activity = setTimeout(timedOut, FIRST_EVENT_MS);
  total = setTimeout(timedOut, TOTAL_MS);

  invoke('ai_generate', { requestId, connection: connectionRef(connection), request, onEvent: channel }).then(
    () => {
      if (settled) return;
      grace = setTimeout(() => fail(aiError('incomplete_response')), GRACE_MS);
    },
    (error: unknown) => fail(normalizeAiError(error)),
  );

  return {
    result,
    cancel: () => {
      if (settled) return;
      fail(aiError('cancelled'));
      askBackendToCancel();
    },
  };
}
