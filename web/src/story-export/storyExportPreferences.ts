// Where each story format of a document is exported to, on this device: one folder, whether
// media go along and what to do with media files that already exist there.
import { useEffect, useState } from 'react';

export type StoryExportFormat = 'renpy' | 'ink' | 'json';
export type MediaOverwritePolicy = 'ask' | 'replace' | 'keep';

export const STORY_EXPORT_FORMATS: readonly StoryExportFormat[] = ['renpy', 'ink', 'json'];
export const MEDIA_OVERWRITE_POLICIES: readonly MediaOverwritePolicy[] = ['ask', 'replace', 'keep'];

export interface StoryExportDestination {
  /** A non-blank folder, or null when none is remembered. */
  directory: string | null;
  includeMedia: boolean;
  mediaOverwrite: MediaOverwritePolicy;
}

export type StoryExportPreferences = Record<StoryExportFormat, StoryExportDestination>;

export const STORY_EXPORT_PREFERENCES_EVENT = 'story-export-preferences-changed';
const KEY_PREFIX = 'tessmarch.storyExport:path:';

export function defaultStoryExportDestination(): StoryExportDestination {
  return { directory: null, includeMedia: true, mediaOverwrite: 'ask' };
}

export function defaultStoryExportPreferences(): StoryExportPreferences {
  return { renpy: defaultStoryExportDestination(), ink: defaultStoryExportDestination(), json: defaultStoryExportDestination() };
}

export function storyExportPreferencesKey(documentPath: string): string {
  return `${KEY_PREFIX}${documentPath}`;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Each field that is missing or malformed falls back to its own default. */
export function normalizeStoryExportDestination(value: unknown): StoryExportDestination {
  const fallback = defaultStoryExportDestination();
  if (!isRecord(value)) return fallback;
  const directory = typeof value.directory === 'string' && value.directory.trim() !== '' ? value.directory : null;
  const includeMedia = typeof value.includeMedia === 'boolean' ? value.includeMedia : fallback.includeMedia;
  const policy = value.mediaOverwrite;
  const mediaOverwrite = MEDIA_OVERWRITE_POLICIES.includes(policy as MediaOverwritePolicy) ? (policy as MediaOverwritePolicy) : fallback.mediaOverwrite;
  return { directory, includeMedia, mediaOverwrite };
}

export function normalizeStoryExportPreferences(value: unknown): StoryExportPreferences {
  const record = isRecord(value) ? value : {};
  return {
    renpy: normalizeStoryExportDestination(record.renpy),
    ink: normalizeStoryExportDestination(record.ink),
    json: normalizeStoryExportDestination(record.json),
  };
}

function defaultStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The stored preferences of a document; a document without a path, or corrupt storage, gives the defaults. */
export function readStoryExportPreferences(documentPath: string | null, storage: Storage | null = defaultStorage()): StoryExportPreferences {
  if (!documentPath || !storage) return defaultStoryExportPreferences();
  try {
    const raw = storage.getItem(storyExportPreferencesKey(documentPath));
    return normalizeStoryExportPreferences(raw === null ? null : JSON.parse(raw));
  } catch {
    return defaultStoryExportPreferences();
  }
}

/**
 * Stores the normalised preferences and tells every open view. False when storing failed.
 * A document without a path has nothing to store them under, so nothing is stored and true is answered.
 */
export function writeStoryExportPreferences(
  documentPath: string | null,
  preferences: StoryExportPreferences,
  storage: Storage | null = defaultStorage(),
): boolean {
  if (!documentPath) return true;
  if (!storage) return false;
  try {
    storage.setItem(storyExportPreferencesKey(documentPath), JSON.stringify(normalizeStoryExportPreferences(preferences)));
  } catch {
    return false;
  }
  if (typeof window !== 'undefined') window.dispatchEvent(new CustomEvent(STORY_EXPORT_PREFERENCES_EVENT, { detail: { documentPath } }));
  return true;
}

/** A copy with one format's destination changed. */
export function withStoryExportDestination(
  preferences: StoryExportPreferences,
  format: StoryExportFormat,
  change: Partial<StoryExportDestination>,
): StoryExportPreferences {
  return { ...preferences, [format]: normalizeStoryExportDestination({ ...preferences[format], ...change }) };
}

/** Calls back whenever the stored preferences may have changed, here or in another window. */
export function subscribeStoryExportPreferences(listener: () => void): () => void {
  if (typeof window === 'undefined') return () => undefined;
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key.startsWith(KEY_PREFIX)) listener();
  };
  window.addEventListener(STORY_EXPORT_PREFERENCES_EVENT, listener);
  window.addEventListener('storage', onStorage);
  return () => {
    window.removeEventListener(STORY_EXPORT_PREFERENCES_EVENT, listener);
    window.removeEventListener('storage', onStorage);
  };
}

/** The document's stored preferences, kept current. */
export function useStoryExportPreferences(documentPath: string | null): StoryExportPreferences {
  const [preferences, setPreferences] = useState(() => readStoryExportPreferences(documentPath));
  useEffect(() => {
    const reread = () => setPreferences(readStoryExportPreferences(documentPath));
    reread();
    return subscribeStoryExportPreferences(reread);
  }, [documentPath]);
  return preferences;
}
