// Every AI refusal is an error whose message is a translation key, with values for the text.
export class AiFailure extends Error {
  constructor(
    message: string,
    readonly values: Record<string, unknown> = {},
  ) {
    super(message);
    this.name = 'AiFailure';
  }
}

export function fail(key: string, values?: Record<string, unknown>): never {
  throw new AiFailure(key, values);
}

/** The key and values of a thrown value; anything unexpected becomes the generic proposal key. */
export function failureOf(error: unknown, fallback = 'ai.feedback.invalidProposal'): { key: string; values: Record<string, unknown> } {
  if (error instanceof AiFailure) return { key: error.message, values: error.values };
  if (error instanceof Error && /^ai\.[\w.]+$/.test(error.message)) return { key: error.message, values: {} };
  return { key: fallback, values: {} };
}
