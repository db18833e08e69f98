// The inspector window's side of its talk with the window that opened it.
import type { CountInspectorPayload } from './inspectorPayload';

const isRecord = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** A payload worth showing, or null; a text scale that is no number reads as 1. */
export function readInspectorPayload(value: unknown): CountInspectorPayload | null {
  if (!isRecord(value) || !isRecord(value.settings) || !isRecord(value.documentStats) || !isRecord(value.overview)) return null;
  const textScale = typeof value.textScale === 'number' && Number.isFinite(value.textScale) ? value.textScale : 1;
  return { ...(value as unknown as CountInspectorPayload), textScale };
}

export function readInitialPayload(search: string): CountInspectorPayload | null {
  const raw = new URLSearchParams(search).get('initial');
  if (raw === null) return null;
  try {
    return readInspectorPayload(JSON.parse(raw));
  } catch {
    return null;
  }
}

export function parentLabelOf(search: string): string {
  return new URLSearchParams(search).get('parent') || 'main';
}
