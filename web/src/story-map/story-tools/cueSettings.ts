// The Cues panel's scope and sort as the device keeps them, shared by the panel and the palette so a
// command changes a panel that is already open; and the palette's wish to type into its search.
import { useSyncExternalStore } from 'react';
import { CUE_SETTINGS_PREFIX, readCueSettings, type CueScope, type CueSort } from './cues';

export interface CueSettings {
  scope: CueScope;
  sort: CueSort;
}

const listeners = new Set<() => void>();
let current: CueSettings | null = null;
let searchWanted = false;

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function notify(): void {
  for (const listener of [...listeners]) listener();
}

export function cueSettings(): CueSettings {
  if (!current) current = readCueSettings(storage() ?? { getItem: () => null });
  return current;
}

export function setCueSetting<K extends keyof CueSettings>(name: K, value: CueSettings[K]): void {
  const before = cueSettings();
  if (before[name] === value) return;
  current = { ...before, [name]: value };
  try {
    storage()?.setItem(`${CUE_SETTINGS_PREFIX}${name}`, value);
  } catch {
    // The choice still holds while the window is open.
  }
  notify();
}

export function subscribeCueSettings(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useCueSettings(): CueSettings {
  return useSyncExternalStore(subscribeCueSettings, cueSettings, cueSettings);
}

/** Asks the Cues panel to focus its search; a panel that is not shown yet takes it when it is. */
export function requestCueSearch(): void {
  searchWanted = true;
  notify();
}

/** Answers whether a search was asked for since the last call, and clears the wish. */
export function takeCueSearchRequest(): boolean {
  const wanted = searchWanted;
  searchWanted = false;
  return wanted;
}

/** Forgets what was read from the device, for tests that change storage underneath. */
export function forgetCueSettings(): void {
  current = null;
  searchWanted = false;
}
