// The map's selection, kept in selection order: sets, the linear view and the commands read it.
import { createStore } from 'zustand/vanilla';

export interface MapSelection {
  ids: string[];
  /** Made by the Sets panel or a select command rather than by pointing. */
  exact: boolean;
  select(ids: readonly string[], exact?: boolean): void;
}

export type MapSelectionStore = ReturnType<typeof createMapSelection>;

export function createMapSelection() {
  return createStore<MapSelection>((set, get) => ({
    ids: [],
    exact: false,
    select: (ids, exact = false) => {
      const previous = get().ids;
      // Newly selected nodes go after those that stay, so the order follows the user's clicks.
      const wanted = new Set(ids);
      const kept = previous.filter((id) => wanted.has(id));
      const added = ids.filter((id) => !kept.includes(id));
      const next = [...kept, ...added];
      if (next.length === previous.length && next.every((id, i) => id === previous[i]) && exact === get().exact) return;
      set({ ids: next, exact });
    },
  }));
}
