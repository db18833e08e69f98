// Which side panels of the map have room now, and the panel a toggle last asked for: a toggle of
// a panel that is on but has no room gives it priority instead of switching it off.
import { createStore } from 'zustand/vanilla';
import type { MapPanel, PaneSwitch } from '../story-tools/panelLayout';

interface PanelRoom {
  shown: ReadonlySet<MapPanel>;
  /** The panel asked for last, with a count so asking again counts. */
  asked: { panel: MapPanel; serial: number } | null;
}

export const panelRoom = createStore<PanelRoom>(() => ({ shown: new Set(), asked: null }));

export function publishShownPanels(shown: Iterable<MapPanel>): void {
  const next = new Set(shown);
  const now = panelRoom.getState().shown;
  if (next.size !== now.size || [...next].some((p) => !now.has(p))) panelRoom.setState({ shown: next });
}

/**
 * Whether switching `pane` should give it priority rather than switch it: it is on in `view`, it
 * is a side panel, and the window has no room for it now.
 */
export function askForRoom(view: Partial<Record<PaneSwitch, boolean>> | undefined, fullWidth: unknown, pane: PaneSwitch): boolean {
  if (pane === 'canvas' || fullWidth || !view) return false;
  const on = pane === 'reader' ? view.reader !== false : !!view[pane];
  if (!on || panelRoom.getState().shown.has(pane)) return false;
  const last = panelRoom.getState().asked;
  panelRoom.setState({ asked: { panel: pane, serial: (last?.serial ?? 0) + 1 } });
  return true;
}
