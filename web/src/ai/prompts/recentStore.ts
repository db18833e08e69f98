// Recently sent instructions, kept on this device only and shared by its windows.
import { useSyncExternalStore } from 'react';
import { AI_OUTPUT_MODES } from '../../document/aiSettings';
import { newUuid } from '../client/uuid';

export const RECENT_KEY = 'tessmarch.ai.recent.v1';
export const RECENT_LIMIT = 20;

export interface RecentInstruction {
  id: string;
  text: string;
  family: string;
  operationId?: string;
  operationLabel?: string;
  documentPath: string | null;
  usedAt: number;
}

export interface RememberEntry {
  text: string;
  family: string;
  operationId?: string | null;
  operationLabel?: string | null;
  documentPath?: string | null;
  /** The instruction the request was opened with; sending it unchanged is not remembered. */
  prefilled?: string | null;
}

const STORY_FAMILY = /^story\.(continue|bridge|branch|repair)$/;

export const isRecentFamily = (family: unknown): family is string =>
  typeof family === 'string' && ((AI_OUTPUT_MODES as readonly string[]).includes(family) || STORY_FAMILY.test(family));

function readEntry(raw: unknown): RecentInstruction | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  if (typeof r.id !== 'string' || typeof r.text !== 'string' || r.text.trim().length < 3) return null;
  if (!isRecentFamily(r.family) || typeof r.usedAt !== 'number') return null;
  if (r.documentPath !== null && typeof r.documentPath !== 'string') return null;
  if (r.operationId !== undefined && typeof r.operationId !== 'string') return null;
  if (r.operationLabel !== undefined && typeof r.operationLabel !== 'string') return null;
  const entry: RecentInstruction = { id: r.id, text: r.text, family: r.family, documentPath: r.documentPath, usedAt: r.usedAt };
  if (r.operationId !== undefined) entry.operationId = r.operationId;
  if (r.operationLabel !== undefined) entry.operationLabel = r.operationLabel;
  return entry;
}

export function readRecent(text: string | null): RecentInstruction[] {
  if (!text) return [];
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return [];
  }
  if (!raw || typeof raw !== 'object') return [];
  const r = raw as Record<string, unknown>;
  if (r.version !== 1 || !Array.isArray(r.entries)) return [];
  return r.entries.map(readEntry).filter((e): e is RecentInstruction => e !== null).slice(0, RECENT_LIMIT);
}

export function isWorthKeeping(text: string, prefilled?: string | null): boolean {
  const trimmed = text.trim();
  return trimmed.length >= 3 && trimmed !== (prefilled ?? '').trim();
}

/** The list with the entry at the front: the same family, prompt and text keep their id. */
export function withRemembered(list: readonly RecentInstruction[], entry: RememberEntry, usedAt: number, newId: () => string): RecentInstruction[] {
  const text = entry.text.trim();
  const operationId = entry.operationId ?? undefined;
  const same = list.find((e) => e.family === entry.family && (e.operationId ?? undefined) === operationId && e.text.trim() === text);
  const next: RecentInstruction = { id: same?.id ?? newId(), text, family: entry.family, documentPath: entry.documentPath ?? null, usedAt };
  if (operationId !== undefined) next.operationId = operationId;
  if (entry.operationLabel) next.operationLabel = entry.operationLabel;
  return [next, ...list.filter((e) => e !== same)].slice(0, RECENT_LIMIT);
}

export interface RecentStoreOptions {
  storage: () => Storage | null;
  now?: () => number;
  newId?: () => string;
  /** Where other windows' writes are heard. */
  events?: Pick<Window, 'addEventListener' | 'removeEventListener'> | null;
}

export function createRecentStore(options: RecentStoreOptions) {
  const now = options.now ?? Date.now;
  const newId = options.newId ?? newUuid;
  const listeners = new Set<() => void>();
  let cached: { text: string | null; list: RecentInstruction[] } | null = null;

  const loadRecent = (): RecentInstruction[] => {
    let text: string | null = null;
    try {
      text = options.storage()?.getItem(RECENT_KEY) ?? null;
    } catch {
      text = null;
    }
    // One array per stored text, so subscribers see a stable snapshot.
    if (!cached || cached.text !== text) cached = { text, list: readRecent(text) };
    return cached.list;
  };
  const notify = () => listeners.forEach((l) => l());
  const write = (list: readonly RecentInstruction[]): boolean => {
    const target = options.storage();
    if (!target) return false;
    try {
      if (list.length === 0) target.removeItem(RECENT_KEY);
      else target.setItem(RECENT_KEY, JSON.stringify({ version: 1, entries: list }));
    } catch {
      return false;
    }
    notify();
    return true;
  };
  const onStorage = (event: Event) => {
    const key = (event as StorageEvent).key;
    if (key === RECENT_KEY || key === null) notify();
  };

  return {
    loadRecent,
    rememberRecent(entry: RememberEntry): boolean {
      if (!isRecentFamily(entry.family) || !isWorthKeeping(entry.text, entry.prefilled)) return false;
      return write(withRemembered(loadRecent(), entry, now(), newId));
    },
    removeRecent(id: string): boolean {
      const list = loadRecent();
      return list.some((e) => e.id === id) ? write(list.filter((e) => e.id !== id)) : true;
    },
    clearRecent(): boolean {
      return write([]);
    },
    subscribeRecent(listener: () => void): () => void {
      if (listeners.size === 0) options.events?.addEventListener('storage', onStorage);
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) options.events?.removeEventListener('storage', onStorage);
      };
    },
  };
}

export type RecentStore = ReturnType<typeof createRecentStore>;

function windowStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export const recentStore: RecentStore = createRecentStore({
  storage: windowStorage,
  events: typeof window === 'undefined' ? null : window,
});

export const { loadRecent, rememberRecent, removeRecent, clearRecent, subscribeRecent } = recentStore;

export function useRecent(store: RecentStore = recentStore): RecentInstruction[] {
  return useSyncExternalStore(store.subscribeRecent, store.loadRecent);
}
