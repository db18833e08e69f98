// The text of a story proposal failure: a key, a key with ": " and details, or a plain message.
import { AiIntegrityError, notPersistableText, type Translate } from '../apply/roundTrip';
import { AiFailure } from '../apply/failure';

export function storyErrorText(t: Translate, error: unknown): string {
  if (error instanceof AiIntegrityError) return notPersistableText(t, error.message, error.mismatch);
  const message = error instanceof Error ? error.message : String(error);
  if (!message.startsWith('ai.')) return message;
  const at = message.indexOf(': ');
  if (at !== -1) return `${t(message.slice(0, at))}: ${message.slice(at + 2)}`;
  return t(message, error instanceof AiFailure ? error.values : undefined);
}
