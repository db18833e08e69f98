// Whether the board view shows its outline, and the outline's stored preferences.
import { useSyncExternalStore } from 'react';

export const OUTLINE_VISIBLE_KEY = 'tessmarch.outline.boardVisible';
export const OUTLINE_WIDTH_KEY = 'tessmarch.outline.boardWidth';
export const OUTLINE_SCOPE_KEY = 'tessmarch.outline.boardScope';
export const OUTLINE_MAP_SCOPE_KEY = 'tessmarch.outline.storyMapScope';
export const OUTLINE_CARD_ENTRIES_KEY = 'tessmarch.outline.cardEntries';
export const OUTLINE_LEVELS_KEY = 'tessmarch.outline.headingLevels';
export const TOGGLE_OUTLINE_EVENT = 'tessmarch:toggle-outline';
export const SEARCH_OUTLINE_EVENT = 'tessmarch:search-outline';

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // The choice then lasts for this window only.
  }
}

let visible = read(OUTLINE_VISIBLE_KEY) === '1';
const listeners = new Set<() => void>();

export function outlineVisible(): boolean {
  return visible;
}

export function setOutlineVisible(next: boolean): void {
  if (next === visible) return;
  visible = next;
  write(OUTLINE_VISIBLE_KEY, next ? '1' : '0');
  for (const l of [...listeners]) l();
}

export function useOutlineVisible(): boolean {
  return useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => visible,
  );
}

export function toggleOutline(): void {
  window.dispatchEvent(new CustomEvent(TOGGLE_OUTLINE_EVENT));
}

export function storedOutlineWidth(): number {
  const n = Number(read(OUTLINE_WIDTH_KEY));
  return Number.isFinite(n) && n > 0 ? Math.min(520, Math.max(220, n)) : 280;
}

export function storeOutlineWidth(width: number): void {
  write(OUTLINE_WIDTH_KEY, String(Math.round(width)));
}

export function storedFlag(key: string): boolean {
  return read(key) !== '0';
}

export function storeFlag(key: string, value: boolean): void {
  write(key, value ? '1' : '0');
}

export type OutlineView = 'board' | 'storyMap';
type Scope = 'all' | 'active' | 'visible';

/** The scopes a view offers: the story map can also list only the boards it shows. */
export function outlineScopes(view: OutlineView): readonly Scope[] {
  return view === 'storyMap' ? ['all', 'visible', 'active'] : ['all', 'active'];
}

const scopeKey = (view: OutlineView) => (view === 'storyMap' ? OUTLINE_MAP_SCOPE_KEY : OUTLINE_SCOPE_KEY);

export function storedScope(view: OutlineView = 'board'): Scope {
  const stored = read(scopeKey(view));
  return (outlineScopes(view) as readonly (string | null)[]).includes(stored) ? (stored as Scope) : 'all';
}

export function storeScope(view: OutlineView, scope: Scope): void {
  write(scopeKey(view), scope);
}

/** Placement beside the board: the widths the panel may take for the available width. */
export function outlinePlacement(available: number, stored: number, desktop = true): { side: boolean; width: number; min: number; max: number } {
  const max = Math.max(0, Math.min(520, 0.45 * available - 7));
  const min = Math.min(220, max);
  return { side: desktop || available >= 547, width: Math.min(max, Math.max(min, stored)), min, max };
}
