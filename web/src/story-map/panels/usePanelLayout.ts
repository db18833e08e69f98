// Which of the wanted side panels the window has room for, and their widths: the panel switched
// on last has priority, stored widths are read from the device.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { panelRoom } from './panelRoom';
import type { MapViewSwitches } from '../model/preferences';
import { layoutPanels, PANEL_ORDER, PANEL_SPECS, readPanelWidth, type MapPanel } from '../story-tools/panelLayout';

function storedWidths(): Partial<Record<MapPanel, number>> {
  const out: Partial<Record<MapPanel, number>> = {};
  for (const panel of PANEL_ORDER) {
    try {
      out[panel] = readPanelWidth(panel, window.localStorage.getItem(PANEL_SPECS[panel].key));
    } catch {
      out[panel] = PANEL_SPECS[panel].width;
    }
  }
  return out;
}

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const onResize = () => setWidth(window.innerWidth);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return width;
}

const isTouch = () => typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;

/** Panel → width for the panels shown; a wanted panel missing here has no room. */
export function usePanelLayout(view: MapViewSwitches | undefined, room?: { width: number; panels?: readonly MapPanel[] }): Map<MapPanel, number> {
  const ownWidth = useWindowWidth();
  const windowWidth = room?.width ?? ownWidth;
  const only = room?.panels;
  const previous = useRef<ReadonlySet<MapPanel>>(new Set());
  const priority = useRef<MapPanel | undefined>(undefined);
  const wanted = useMemo(() => {
    const list = PANEL_ORDER.filter((panel) => (panel === 'reader' ? view?.reader !== false : !!view?.[panel]));
    return only ? list.filter((panel) => only.includes(panel)) : list;
  }, [view, only]);
  const added = wanted.find((panel) => !previous.current.has(panel));
  if (added) priority.current = added;
  previous.current = new Set(wanted);
  // A toggle of a panel that had no room asks for it.
  const asked = useStore(panelRoom, (s) => s.asked);
  const seen = useRef(asked);
  if (asked !== seen.current) {
    seen.current = asked;
    if (asked && wanted.includes(asked.panel)) priority.current = asked.panel;
  }
  const canvas = view?.canvas !== false;
  return useMemo(() => {
    const placed = layoutPanels({ windowWidth, wanted, canvas, priority: priority.current, touch: isTouch(), stored: storedWidths() });
    return new Map(placed.map((p) => [p.panel, p.width]));
    // The priority changes only together with the wanted panels.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [windowWidth, wanted, canvas, asked]);
}
