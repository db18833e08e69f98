// The text of an AI failure as the review shows it.
import type { TFunction } from 'i18next';
import { failureOf } from '../apply/failure';
import { AiIntegrityError, notPersistableText } from '../apply/roundTrip';

/** A key, a key with ": " and detail, a not-persistable error, or a fixed English message. */
export function feedbackText(t: TFunction, error: unknown): string {
  if (error instanceof AiIntegrityError) return notPersistableText((k, v) => t(k, v), error.message, error.mismatch);
  if (error instanceof Error && !/^ai\./.test(error.message)) return error.message;
  const { key, values } = failureOf(error);
  return t(key, values);
}

/** An error line of a review: "code: message" issues stay as they are, keys are translated. */
export function errorLine(t: TFunction, line: string): string {
  if (!line.startsWith('ai.')) return line;
  const at = line.indexOf(': ');
  return at === -1 ? t(line) : `${t(line.slice(0, at))}: ${line.slice(at + 2)}`;
}
