// The hint of the running interaction, shown in the status bar. It lives outside the map view's
// state: a drag sets it as it starts, and a change of the view's state would draw the whole map
// again, side panes and linear view included, just as the drag begins.
import { createStore, type StoreApi } from 'zustand/vanilla';

export interface MapHint {
  text: string | null;
  show(text: string | null): void;
}

export type MapHintStore = StoreApi<MapHint>;

export function createMapHint(): MapHintStore {
  return createStore<MapHint>((set) => ({ text: null, show: (text) => set({ text }) }));
}
