// Errors arrive as message text; structured ones (such as AI errors) as the JSON text of an object.

export type BridgeError = string | Record<string, unknown>;

function messageText(raw: unknown): string {
  if (typeof raw === 'string') return raw;
  if (raw instanceof Error) return raw.message;
  return String(raw);
}

export function toBridgeError(raw: unknown): BridgeError {
  // A record that arrives already parsed stays a record.
  if (raw && typeof raw === 'object' && !(raw instanceof Error) && !Array.isArray(raw))
    return raw as Record<string, unknown>;
  const text = messageText(raw);
  const trimmed = text.trimStart();
  if (!trimmed.startsWith('{')) return text;
  try {
    const parsed: unknown = JSON.parse(text);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed))
      return parsed as Record<string, unknown>;
  } catch {
    // Not JSON after all: the text is the message.
  }
  return text;
}

// The text to show a user for any rejection coming out of the bridge.
export function errorMessage(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string')
    return (error as { message: string }).message;
  return String(error);
}
