// The panel's query and options, kept for the browser session; and the story map's scope.
export const FIND_REPLACE_STATE_KEY = 'kanban.findReplace.state';
export const MAP_SCOPE_KEY = 'tessmarch.findReplace.mapScope';

export interface FindReplaceState {
  query: string;
  replace: string;
  caseSensitive: boolean;
  wholeWord: boolean;
  regex: boolean;
  showReplace: boolean;
}

export type MapScope = 'all' | 'visible' | 'active';

export const DEFAULT_FIND_STATE: FindReplaceState = { query: '', replace: '', caseSensitive: false, wholeWord: false, regex: false, showReplace: true };

export function readFindState(storage: Storage | undefined = globalThis.sessionStorage): FindReplaceState {
  try {
    const raw: unknown = JSON.parse(storage?.getItem(FIND_REPLACE_STATE_KEY) ?? 'null');
    if (!raw || typeof raw !== 'object') return { ...DEFAULT_FIND_STATE };
    const r = raw as Record<string, unknown>;
    return {
      query: typeof r.query === 'string' ? r.query : '',
      replace: typeof r.replace === 'string' ? r.replace : '',
      caseSensitive: r.caseSensitive === true,
      wholeWord: r.wholeWord === true,
      regex: r.regex === true,
      showReplace: r.showReplace !== false,
    };
  } catch {
    return { ...DEFAULT_FIND_STATE };
  }
}

export function writeFindState(state: FindReplaceState, storage: Storage | undefined = globalThis.sessionStorage): void {
  try {
    storage?.setItem(FIND_REPLACE_STATE_KEY, JSON.stringify(state));
  } catch {
    // The panel keeps working with what it holds.
  }
}

export function readMapScope(storage: Storage | undefined = globalThis.localStorage): MapScope {
  try {
    const value = storage?.getItem(MAP_SCOPE_KEY);
    return value === 'visible' || value === 'active' ? value : 'all';
  } catch {
    return 'all';
  }
}

export function writeMapScope(scope: MapScope, storage: Storage | undefined = globalThis.localStorage): void {
  try {
    storage?.setItem(MAP_SCOPE_KEY, scope);
  } catch {
    // The choice then lasts for this window only.
  }
}
