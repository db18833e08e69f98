import { invoke } from './invoke';
import { addEventHandler, receive } from './receive';

// Handlers get the payload and the label of the window that sent it ('' when the backend did).
export function listen<T = unknown>(
  event: string,
  handler: (payload: T, source: string) => void,
): () => void {
  return addEventHandler(event, handler as (payload: unknown, source: string) => void);
}

export function emit(event: string, payload?: unknown): Promise<null> {
  return invoke('event.emit', { event, payload: payload ?? null });
}

export function emitTo(label: string, event: string, payload?: unknown): Promise<null> {
  return invoke('event.emit_to', { target: label, event, payload: payload ?? null });
}

/** Delivers an event to this window's own handlers only. */
export function emitLocal(event: string, payload?: unknown, source = ''): void {
  receive({ kind: 'event', event, payload: payload ?? null, source });
}
