// The keys of the open recent-files list.
export type RecentOption = 'lastOpened' | 'name' | 'newWindow';

export interface RecentMenuState {
  highlighted: number;
  focusedOption: RecentOption;
  sortOrder: 'lastOpened' | 'name';
  openInNewWindow: boolean;
}

export type RecentMenuEffect =
  | { kind: 'none' }
  | { kind: 'close' }
  | { kind: 'focusRow' }
  | { kind: 'focusOption' }
  | { kind: 'open'; index: number; newWindow: boolean }
  | { kind: 'actions'; index: number };

export interface RecentMenuContext {
  rows: number;
  offersNewWindow: boolean;
}

export interface KeyInput {
  key: string;
  shiftKey: boolean;
}

const wrap = (i: number, n: number) => (n <= 0 ? 0 : ((i % n) + n) % n);

export function recentOptions(offersNewWindow: boolean): RecentOption[] {
  return offersNewWindow ? ['lastOpened', 'name', 'newWindow'] : ['lastOpened', 'name'];
}

/** The state after a key and what the list does; null for keys the list leaves alone. */
export function recentMenuKey(
  state: RecentMenuState,
  input: KeyInput,
  context: RecentMenuContext,
): { state: RecentMenuState; effect: RecentMenuEffect } | null {
  const { key, shiftKey } = input;
  const stay = (effect: RecentMenuEffect) => ({ state, effect });
  const highlight = (index: number) => ({ state: { ...state, highlighted: wrap(index, context.rows) }, effect: { kind: 'focusRow' } as const });
  if (key === 'ContextMenu' || (key === 'F10' && shiftKey)) return stay({ kind: 'actions', index: state.highlighted });
  switch (key) {
    case 'Escape':
      return stay({ kind: 'close' });
    case 'ArrowDown':
      return highlight(state.highlighted + 1);
    case 'ArrowUp':
      return highlight(state.highlighted - 1);
    case 'Home':
      return highlight(0);
    case 'End':
      return highlight(context.rows - 1);
    case 'ArrowLeft':
    case 'ArrowRight':
    case 'Tab': {
      const options = recentOptions(context.offersNewWindow);
      const at = Math.max(0, options.indexOf(state.focusedOption));
      const back = key === 'ArrowLeft' || (key === 'Tab' && shiftKey);
      const focusedOption = options[wrap(at + (back ? -1 : 1), options.length)]!;
      const next: RecentMenuState = { ...state, focusedOption };
      if (focusedOption !== 'newWindow') {
        next.sortOrder = focusedOption;
        next.highlighted = 0;
      }
      return { state: next, effect: { kind: 'focusOption' } };
    }
    case ' ':
      if (state.focusedOption !== 'newWindow' || !context.offersNewWindow) return null;
      return { state: { ...state, openInNewWindow: !state.openInNewWindow }, effect: { kind: 'focusOption' } };
    case 'Enter':
      return stay({
        kind: 'open',
        index: context.rows > 0 ? Math.min(state.highlighted, context.rows - 1) : -1,
        newWindow: context.offersNewWindow && state.openInNewWindow,
      });
    default:
      return null;
  }
}
