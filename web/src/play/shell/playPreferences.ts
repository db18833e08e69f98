// Play mode's own preferences, kept in local storage for every window.
import type { PlayEngine } from '../../document/playModeSettings';
import type { RevealMode } from '../navigation';

export const ENGINE_KEY = 'playMode.engine';
export const ASPECT_KEY = 'playMode.aspect';
export const REVEAL_KEY = 'playMode.reveal';
export const TOOLBAR_COLLAPSED_KEY = 'playMode.toolbarCollapsed';

export const ASPECTS = ['free', '16:9', '16:10', '4:3', '21:9', '9:16'] as const;
export type StageAspect = (typeof ASPECTS)[number];

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writePreference(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // the choice holds for this window
  }
}

/** The stored engine; "tessmarch", the name of an older version's engine, is the Ren'Py one. */
export function readEngine(): PlayEngine {
  return read(ENGINE_KEY) === 'ink' ? 'ink' : 'renpy';
}

export function readAspect(): StageAspect {
  const value = read(ASPECT_KEY);
  return (ASPECTS as readonly string[]).includes(value ?? '') ? (value as StageAspect) : '16:9';
}

export function readReveal(): RevealMode {
  return read(REVEAL_KEY) === 'beat' ? 'beat' : 'lines';
}

export function readToolbarCollapsed(): boolean {
  return read(TOOLBAR_COLLAPSED_KEY) === 'true';
}

/** The engine in use: the document's own setting wins over the preference. */
export function engineInUse(documentEngine: PlayEngine | null, preferred: PlayEngine): PlayEngine {
  return documentEngine ?? preferred;
}
