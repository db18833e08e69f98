// The error codes of the AI commands and the texts shown for them. The backend's message is kept
// for logs and tests; the author sees the text of the code.
import { isLocalKind, isProviderKind } from '../connections/providers';

export const AI_ERROR_CODES = [
  'no_connection',
  'unreachable',
  'auth_failed',
  'rate_limited',
  'model_missing',
  'not_a_model_endpoint',
  'key_unavailable',
  'batch_only',
  'payment_required',
  'batch_unsupported',
  'batch_failed',
  'batch_expired',
  'context_too_long',
  'cancelled',
  'bad_response',
  'incomplete_response',
  'output_limit',
] as const;

export type AiErrorCode = (typeof AI_ERROR_CODES)[number];

export interface AiError {
  code: AiErrorCode;
  message: string;
}

export const UNKNOWN_FAILURE = 'The request failed for an unknown reason.';

export const aiError = (code: AiErrorCode, message = ''): AiError => ({ code, message });

export function isAiErrorCode(value: unknown): value is AiErrorCode {
  return typeof value === 'string' && (AI_ERROR_CODES as readonly string[]).includes(value);
}

export function normalizeAiError(value: unknown): AiError {
  if (value && typeof value === 'object') {
    const { code, message } = value as { code?: unknown; message?: unknown };
    if (typeof code === 'string' && typeof message === 'string' && isAiErrorCode(code)) return { code, message };
  }
  return { code: 'bad_response', message: UNKNOWN_FAILURE };
}

export type Translate = (key: string, values?: Record<string, unknown>) => string;

/** The connection facts the text needs: only its kind. */
export interface ErrorContext {
  kind: string;
}

export function aiErrorKey(error: Pick<AiError, 'code'>, connection?: ErrorContext | null): string {
  const base = `settings.ai.errors.${error.code}`;
  if (!connection || !isProviderKind(connection.kind)) return base;
  const local = isLocalKind(connection.kind);
  if (error.code === 'unreachable') return `${base}_${local ? connection.kind : 'cloud'}`;
  if (error.code === 'model_missing') return `${base}_${local ? 'local' : 'cloud'}`;
  return base;
}

export function aiErrorText(t: Translate, error: Pick<AiError, 'code'>, connection?: ErrorContext | null): string {
  return t(aiErrorKey(error, connection));
}

/**
 * The text for anything an AI operation threw: storage and validation failures carry a
 * translation key beginning "ai."; everything else is shown by its code.
 */
export function aiFailureText(t: Translate, failure: unknown, connection?: ErrorContext | null): string {
  if (failure instanceof Error && failure.message.startsWith('ai.')) return t(failure.message);
  return aiErrorText(t, normalizeAiError(failure), connection);
}
