// What this device remembers of a map: its viewport per document, and the preference defaults
// for maps that have none of their own.
import { normalizePreferences, type StoryMapPreferences } from '../model/preferences';
import type { MapViewport } from '../model/types';

const VIEWPORT_PREFIX = 'tessmarch.map.viewport:';

const PREFERENCE_KEYS: [keyof StoryMapPreferences, string, 'json' | 'text'][] = [
  ['view', 'tessmarch.storyMap.preferences', 'json'],
  ['fullWidth', 'tessmarch.storyMap.fullWidth', 'text'],
  ['marqueeMode', 'tessmarch.storyMap.marqueeMode', 'text'],
  ['nodeTypography', 'tessmarch.storyMap.nodeTypography', 'json'],
  ['readerTypography', 'tessmarch.storyMap.readerTypography', 'json'],
  ['nodeDisplay', 'tessmarch.storyMap.display.nodes', 'json'],
  ['readerDisplay', 'tessmarch.storyMap.display.reader', 'json'],
  ['readerCounts', 'tessmarch.storyMap.readerCounts', 'json'],
  ['readerHeader', 'tessmarch.storyMap.readerHeader', 'text'],
  ['quickExport', 'tessmarch.storyMap.quickExport', 'text'],
];

function get(storage: Storage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function set(storage: Storage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // A full or refused storage only loses the device's convenience copy.
  }
}

export function defaultStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function storedPreferenceDefaults(storage: Storage | null): StoryMapPreferences {
  const raw: Record<string, unknown> = {};
  for (const [field, key, form] of PREFERENCE_KEYS) {
    const text = get(storage, key);
    if (text === null) continue;
    if (form === 'text') raw[field] = text === 'null' ? null : text;
    else {
      try {
        raw[field] = JSON.parse(text);
      } catch {
        // Left to its default.
      }
    }
  }
  return normalizePreferences(raw);
}

/** Without a map store, a changed preference goes to these keys. */
export function storePreferenceDefaults(storage: Storage | null, preferences: StoryMapPreferences): void {
  for (const [field, key, form] of PREFERENCE_KEYS) {
    const value = preferences[field];
    set(storage, key, form === 'text' ? String(value) : JSON.stringify(value));
  }
}

function inRange(v: unknown, low: number, high: number): v is number {
  return typeof v === 'number' && Number.isFinite(v) && v >= low && v <= high;
}

export function savedViewport(storage: Storage | null, documentKey: string): MapViewport | null {
  const text = get(storage, VIEWPORT_PREFIX + documentKey);
  if (!text) return null;
  try {
    const v = JSON.parse(text) as Record<string, unknown>;
    if (inRange(v.x, -10_000_000, 10_000_000) && inRange(v.y, -10_000_000, 10_000_000) && inRange(v.zoom, 0.00001, 2)) {
      return { x: v.x, y: v.y, zoom: v.zoom };
    }
  } catch {
    // Not a viewport.
  }
  return null;
}

export function saveViewport(storage: Storage | null, documentKey: string, viewport: MapViewport | undefined): void {
  if (!viewport) return;
  set(storage, VIEWPORT_PREFIX + documentKey, JSON.stringify(viewport));
}
