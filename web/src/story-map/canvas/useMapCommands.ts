// The map's commands in the palette, its own shortcuts, and the native Undo and Redo, which on
// the map undo the document; layout undo has its own command.
import { useEffect, useRef } from 'react';
import { STORY_MAP_REDO_EVENT, STORY_MAP_UNDO_EVENT } from '../../board/useNativeBoardEvents';
import { useCommandContribution } from '../../command-palette';
import type { DocumentSession } from '../../document-state';
import { dialogShown, menuShown } from '../../board/boardContext';
import { matchesShortcut, shortcutLabel } from '../../shortcuts';
import { contentFit, fitAreas, FIT_ERRORS, type MapPlan } from '../arrange';
import { descendantsOf, mapChildren } from '../arrange/geometry';
import { measureCardHeights, type MeasuredCard } from './measureContent';
import type { StoryMapStore } from '../store/storyMapStore';
import type { MapSelectionStore } from './selectionStore';
import { addCardAt } from './createCard';
import { duplicateOnMap, pasteOnMap } from './copyCards';
import { HEADER_MODES, headerModeChanges, withHeaderMode } from './headerModes';
import { boundsOf, directionalPoint, MARQUEE_MODES, type Direction } from './interaction';
import { viewCommands } from './viewCommands';
import { toggleFullWidth, togglePane, type PaneSwitch } from '../story-tools/panelLayout';
import { SCROLL_MODES } from '../model/preferences';
import { askForRoom } from '../panels/panelRoom';

const ARROWS: Record<string, Direction> = {
  ArrowLeft: { dx: -1, dy: 0 },
  ArrowRight: { dx: 1, dy: 0 },
  ArrowUp: { dx: 0, dy: -1 },
  ArrowDown: { dx: 0, dy: 1 },
};

// The panes the palette and their shortcuts show or hide.
const PANE_TOGGLES: { id: string; pane: PaneSwitch; title: string; shortcut: Parameters<typeof matchesShortcut>[1] }[] = [
  { id: 'outline', pane: 'outline', title: 'outline.title', shortcut: 'toggleOutline' },
  { id: 'inspector', pane: 'inspector', title: 'storyPanels.inspector.title', shortcut: 'storyMapToggleInspector' },
  { id: 'library', pane: 'library', title: 'storyPanels.library.title', shortcut: 'storyMapToggleLibrary' },
  { id: 'cues', pane: 'cues', title: 'storyPanels.cues.title', shortcut: 'storyMapToggleCues' },
  { id: 'sets', pane: 'selections', title: 'storyMap.sets.title', shortcut: 'storyMapToggleSets' },
  { id: 'canvas', pane: 'canvas', title: 'storyMap.canvas.canvas', shortcut: 'storyMapToggleCanvas' },
  { id: 'linear', pane: 'reader', title: 'storyMap.reader.title', shortcut: 'storyMapToggleReader' },
];

const FULL_WIDTH: { id: string; pane: 'canvas' | 'reader'; shortcut: Parameters<typeof matchesShortcut>[1] }[] = [
  { id: 'storyMap.expandCanvas', pane: 'canvas', shortcut: 'storyMapExpandCanvas' },
  { id: 'storyMap.expandReader', pane: 'reader', shortcut: 'storyMapExpandReader' },
];

const DIRECTIONS: Record<string, Direction> = { left: ARROWS.ArrowLeft!, right: ARROWS.ArrowRight!, up: ARROWS.ArrowUp!, down: ARROWS.ArrowDown! };

/** A point of the window in map units. */
export function mapPoint(viewport: { x: number; y: number; zoom: number } | undefined, clientX: number, clientY: number): { x: number; y: number } {
  const pane = document.querySelector('.story-map-canvas-pane')?.getBoundingClientRect();
  const v = viewport ?? { x: 0, y: 0, zoom: 1 };
  return { x: (clientX - (pane?.x ?? 0) - v.x) / v.zoom, y: (clientY - (pane?.y ?? 0) - v.y) / v.zoom };
}

/** The middle of the canvas pane in map units. */
export function viewCentre(viewport: { x: number; y: number; zoom: number } | undefined): { x: number; y: number } {
  const pane = document.querySelector('.story-map-canvas-pane')?.getBoundingClientRect();
  const v = viewport ?? { x: 0, y: 0, zoom: 1 };
  const w = pane?.width ?? 900;
  const h = pane?.height ?? 650;
  return { x: (w / 2 - v.x) / v.zoom, y: (h / 2 - v.y) / v.zoom };
}

export interface MapCommandOptions {
  store: StoryMapStore | null;
  session: DocumentSession;
  selection: MapSelectionStore;
  plan: MapPlan | null;
  onReview(): void;
  onDiscard(): void;
  onLeave(): void;
  onAddToSet(): void;
  /** Opens the editor on a card or group. */
  onEdit(id: string): void;
  /** A card editor is open on the map. */
  editing?(): boolean;
}

/** The creating commands aimed at a point of the map, for the context menus. */
export interface MapPointActions {
  'storyMap.addCard'(point: { x: number; y: number }): void;
  'storyMap.addGroup'(point: { x: number; y: number }): void;
  'storyMap.paste'(point: { x: number; y: number }): void;
}

function inTextEntry(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
}

export function useMapCommands(options: MapCommandOptions): MapPointActions {
  const latest = useRef(options);
  latest.current = options;

  const fit = () => {
    const { store, selection } = latest.current;
    const layout = store?.layout;
    if (layout) store!.update(fitAreas(layout, selection.getState().ids), true);
  };
  const addAt = (point: { x: number; y: number } | null, kind: 'card' | 'group' = 'card') => {
    const { store, session, selection } = latest.current;
    const layout = store?.layout;
    if (!store || !layout) return;
    void addCardAt(store, session, point ?? viewCentre(layout.viewport), kind).then((id) => id && selection.getState().select([id]));
  };
  const addBeside = (direction: Direction | null) => {
    const layout = latest.current.store?.layout;
    if (!layout) return;
    const bounds = direction ? boundsOf(layout, latest.current.selection.getState().ids) : null;
    addAt(direction ? directionalPoint(bounds, viewCentre(layout.viewport), direction) : null);
  };
  const selectedOf = (kinds: readonly string[]) => {
    const layout = latest.current.store?.layout;
    return latest.current.selection.getState().ids.filter((id) => kinds.includes(layout?.nodes[id]?.kind ?? ''));
  };
  const toggleCollapsed = () => {
    const { store, selection } = latest.current;
    const layout = store?.layout;
    const ids = selection.getState().ids.filter((id) => layout?.nodes[id]);
    if (!store || !layout || ids.length === 0) return;
    // One choice for the whole selection: collapse all unless all are collapsed already.
    const collapsed = !ids.every((id) => layout.nodes[id]!.collapsed);
    const nodes = { ...layout.nodes };
    for (const id of ids) nodes[id] = { ...nodes[id]!, collapsed };
    store.update({ ...layout, nodes }, true);
  };
  const fitContentToFull = async () => {
    const { store, session, selection } = latest.current;
    const layout = store?.layout;
    if (!store || !layout) return;
    const children = mapChildren(layout.nodes);
    const ids = new Set<string>();
    for (const id of selection.getState().ids) for (const inner of [id, ...descendantsOf(layout.nodes, id, children)]) if (layout.nodes[inner]?.kind === 'card') ids.add(inner);
    const texts = new Map(session.getState().boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => [i.id, i] as const))));
    const byWidth = new Map<number, MeasuredCard[]>();
    for (const id of ids) {
      const node = layout.nodes[id]!;
      const card = texts.get(id);
      if (!card) continue;
      const list = byWidth.get(node.width) ?? [];
      list.push({ id, text: card.text, syntax: card.syntax ?? 'markdown', header: node.headerMode === 'hidden' ? 0 : 48 });
      byWidth.set(node.width, list);
    }
    if (byWidth.size === 0) return;
    const heights = new Map<string, number>();
    for (const [width, cards] of byWidth) {
      const measured = await measureCardHeights(cards, width);
      if (!measured.ok) return session.notify(FIT_ERRORS[measured.error]);
      for (const [id, h] of measured.heights) heights.set(id, h);
    }
    if (store.layout !== layout) return session.notify(FIT_ERRORS.changed);
    const result = contentFit(layout, [...ids], 'keep', 'full', heights);
    if (!result.ok) return session.notify(FIT_ERRORS[result.error as keyof typeof FIT_ERRORS] ?? String(result.error));
    store.update(result.layout, true);
  };
  const duplicateBeside = (direction: Direction) => {
    const { store, session, selection } = latest.current;
    const layout = store?.layout;
    const ids = selection.getState().ids.filter((id) => layout?.nodes[id]?.kind === 'card' || layout?.nodes[id]?.kind === 'group');
    const bounds = layout ? boundsOf(layout, ids) : null;
    if (!store || !bounds) return;
    const offset = { x: direction.dx * (bounds.width + 40), y: direction.dy * (bounds.height + 40) };
    void duplicateOnMap(store, session, ids, offset).then((copies) => copies.length > 0 && selection.getState().select(copies));
  };
  const pasteAt = (point: { x: number; y: number } | null) => {
    const { store, session, selection } = latest.current;
    const layout = store?.layout;
    if (!store || !layout) return;
    void pasteOnMap(store, session, point ?? viewCentre(layout.viewport)).then((ids) => ids.length > 0 && selection.getState().select(ids));
  };
  const toggleView = (key: PaneSwitch) => {
    const preferences = latest.current.store?.layout?.preferences;
    if (!askForRoom(preferences?.view, preferences?.fullWidth, key)) latest.current.store?.updatePreferences((p) => togglePane(p, key));
  };
  const expand = (pane: 'canvas' | 'reader') => latest.current.store?.updatePreferences((p) => toggleFullWidth(p, pane));
  const leaveFullWidth = (): boolean => {
    const store = latest.current.store;
    if (!store?.layout?.preferences?.fullWidth) return false;
    store.updatePreferences((p) => ({ ...p, fullWidth: null }));
    return true;
  };

  useCommandContribution('storyMap', (ctx) => {
    const { store, plan } = latest.current;
    const pending = !!plan && (plan.descriptions.length > 0 || (store?.layout?.orderDirty.length ?? 0) > 0);
    const state = store?.getState();
    return [
      { id: 'storyMap.back', title: ctx.t('storyMap.commands.back'), section: 'storyMap', isAvailable: () => true, run: () => latest.current.onLeave() },
      { id: 'storyMap.review', title: ctx.t('storyMap.review.title'), section: 'storyMap', isAvailable: () => pending, run: () => latest.current.onReview() },
      { id: 'storyMap.discard', title: ctx.t('storyMap.review.discard'), section: 'storyMap', isAvailable: () => pending, run: () => latest.current.onDiscard() },
      {
        id: 'storyMap.undoLayout',
        title: ctx.t('storyMap.canvas.undoLayout'),
        section: 'storyMap',
        keys: [shortcutLabel(ctx.t, 'storyMapUndoLayout')],
        isAvailable: () => !!state?.canUndo,
        run: () => latest.current.store?.undo(),
      },
      {
        id: 'storyMap.redoLayout',
        title: ctx.t('storyMap.canvas.redoLayout'),
        section: 'storyMap',
        keys: [shortcutLabel(ctx.t, 'storyMapRedoLayout')],
        isAvailable: () => !!state?.canRedo,
        run: () => latest.current.store?.undo(true),
      },
      {
        id: 'storyMap.addCard',
        title: ctx.t('storyMap.canvas.addCard'),
        section: 'storyMap',
        isAvailable: (c) => !c.state.readOnly && !!store?.layout,
        run: () => addBeside(null),
      },
      {
        id: 'storyMap.addGroup',
        title: ctx.t('storyMap.commands.addGroup'),
        section: 'storyMap',
        isAvailable: (c) => !c.state.readOnly && !!store?.layout,
        run: () => addAt(null, 'group'),
      },
      {
        id: 'storyMap.edit',
        title: ctx.t('storyMap.commands.edit'),
        section: 'storyMapSelection',
        isAvailable: (c) => !c.state.readOnly && latest.current.selection.getState().ids.length === 1 && selectedOf(['card', 'group']).length === 1,
        run: () => {
          const [id] = selectedOf(['card', 'group']);
          if (id) latest.current.onEdit(id);
        },
      },
      {
        id: 'storyMap.inspect',
        title: ctx.t('storyMap.commands.inspect'),
        section: 'storyMapSelection',
        isAvailable: () => latest.current.selection.getState().ids.length > 0 && !!store?.layout,
        run: () => latest.current.store?.updatePreferences((p) => ({ ...p, view: { ...p.view, inspector: true } })),
      },
      {
        id: 'storyMap.collapse',
        title: ctx.t('storyMap.commands.collapse'),
        section: 'storyMapSelection',
        isAvailable: () => latest.current.selection.getState().ids.length > 0 && !!store?.layout,
        run: toggleCollapsed,
      },
      ...HEADER_MODES.map((mode) => ({
        id: `storyMap.headerMode.${mode}`,
        title: ctx.t('storyMap.commands.headerMode', { mode: ctx.t(`storyMap.commands.headerModes.${mode}`) }),
        section: 'storyMapSelection' as const,
        isAvailable: () => headerModeChanges(store?.layout, latest.current.selection.getState().ids, mode),
        run: () => {
          const current = latest.current.store;
          const next = current?.layout ? withHeaderMode(current.layout, latest.current.selection.getState().ids, mode) : null;
          if (next) current!.update(next, true);
        },
      })),
      ...Object.entries(DIRECTIONS).map(([name, direction]) => ({
        id: `storyMap.duplicate.${name}`,
        title: ctx.t(`storyMap.commands.duplicate.${name}`),
        section: 'storyMapSelection' as const,
        isAvailable: (c: { state: { readOnly: boolean } }) =>
          !c.state.readOnly && latest.current.selection.getState().ids.some((id) => store?.layout?.nodes[id]?.kind === 'card'),
        run: () => duplicateBeside(direction),
      })),
      {
        id: 'storyMap.paste',
        title: ctx.t('storyMap.commands.paste'),
        section: 'storyMap',
        keys: [shortcutLabel(ctx.t, 'pasteCard')],
        isAvailable: (c) => !c.state.readOnly && !!store?.layout,
        run: () => pasteAt(null),
      },
      {
        id: 'storyMap.fitContent',
        title: ctx.t('storyMap.commands.fitContent'),
        section: 'storyMapSelection',
        isAvailable: () => latest.current.selection.getState().ids.length > 0 && !!store?.layout,
        run: () => void fitContentToFull(),
      },
      { id: 'storyMap.fitAreas', title: ctx.t('storyMap.commands.fitAreas'), section: 'storyMap', keys: ['Shift+F'], isAvailable: () => !!store?.layout, run: fit },
      ...FULL_WIDTH.map(({ id, pane, shortcut }) => ({
        id,
        title: ctx.t(`storyMap.commands.${id.slice('storyMap.'.length)}`),
        section: 'storyMap' as const,
        keys: [shortcutLabel(ctx.t, shortcut)],
        isAvailable: () => !!store?.layout,
        run: () => expand(pane),
      })),
      {
        id: 'storyMap.restoreLayout',
        title: ctx.t('storyMap.commands.restoreLayout'),
        section: 'storyMap',
        isAvailable: () => true,
        run: () => void leaveFullWidth(),
      },
      ...PANE_TOGGLES.map(({ id, pane, title, shortcut }) => ({
        id: `storyMap.toggle.${id}`,
        title: ctx.t(title),
        section: 'storyMap' as const,
        keys: [shortcutLabel(ctx.t, shortcut)],
        isAvailable: () => true,
        run: () => toggleView(pane),
      })),
      ...SCROLL_MODES.map((mode) => ({
        id: `storyMap.scrollMode.${mode}`,
        title: ctx.t('storyMap.commands.scrollMode', { mode: ctx.t(`storyMap.canvas.scrollModes.${mode}`) }),
        section: 'storyMap' as const,
        isAvailable: () => !!store?.layout && (store.layout.preferences?.view.scrollMode ?? 'auto') !== mode,
        run: () => latest.current.store?.updatePreferences((p) => ({ ...p, view: { ...p.view, scrollMode: mode } })),
      })),
      ...MARQUEE_MODES.map((mode) => ({
        id: `storyMap.marqueeMode.${mode}`,
        title: ctx.t('storyMap.commands.marqueeMode', { mode: ctx.t(`storyMap.canvas.marquee.${mode}`) }),
        section: 'storyMap' as const,
        isAvailable: () => !!store?.layout && (store.layout.preferences?.marqueeMode ?? 'directional') !== mode,
        run: () => latest.current.store?.updatePreferences((p) => ({ ...p, marqueeMode: mode })),
      })),
      ...viewCommands(ctx, {
        store: () => latest.current.store,
        boards: () => latest.current.session.getState().boards,
        editing: () => latest.current.editing?.() ?? false,
      }),
      { id: 'undo', title: ctx.t('storyMap.commands.undo'), section: 'storyMap', isAvailable: (c) => c.state.undoStack.length > 0, run: () => latest.current.session.dispatch({ type: 'UNDO' }) },
      { id: 'redo', title: ctx.t('storyMap.commands.redo'), section: 'storyMap', isAvailable: (c) => c.state.redoStack.length > 0, run: () => latest.current.session.dispatch({ type: 'REDO' }) },
    ];
  });

  useEffect(() => {
    const undo = () => latest.current.session.dispatch({ type: 'UNDO' });
    const redo = () => latest.current.session.dispatch({ type: 'REDO' });
    // Alt/Option + arrows gather a direction; releasing them adds the card.
    let pending: Direction | null = null;
    let duplicating = false;
    let pointer: { x: number; y: number } | null = null;
    const held = new Set<string>();
    const onKeyUp = (event: KeyboardEvent) => {
      if (!pending) return;
      held.delete(event.key);
      if (held.size > 0) return;
      const direction = pending;
      pending = null;
      if (direction.dx === 0 && direction.dy === 0) return;
      if (duplicating) duplicateBeside(direction);
      else addBeside(direction);
    };
    const cancel = () => {
      pending = null;
      held.clear();
    };
    const onPointerMove = (event: PointerEvent) => {
      const pane = document.querySelector('.story-map-canvas-pane');
      pointer = pane && event.target instanceof Node && pane.contains(event.target) ? { x: event.clientX, y: event.clientY } : null;
    };
    const onKey = (event: KeyboardEvent) => {
      const arrow = ARROWS[event.key];
      if (arrow && event.altKey && !event.ctrlKey && !event.metaKey && !inTextEntry(event.target)) {
        event.preventDefault();
        if (!pending) duplicating = event.shiftKey;
        held.add(event.key);
        const d = pending ?? { dx: 0, dy: 0 };
        pending = { dx: (arrow.dx || d.dx) as Direction['dx'], dy: (arrow.dy || d.dy) as Direction['dy'] };
        return;
      }
      if (pending && event.key !== 'Alt' && event.key !== 'Shift') cancel();
      if (event.isComposing || inTextEntry(event.target) || dialogShown()) return;
      const store = latest.current.store;
      const full = FULL_WIDTH.find((f) => matchesShortcut(event, f.shortcut));
      // Escape closes an open menu first (the menu takes it), then leaves full width.
      if (event.key === 'Escape') {
        if (event.defaultPrevented || menuShown() || !leaveFullWidth()) return;
      } else if (full) expand(full.pane);
      else if (matchesShortcut(event, 'storyMapUndoLayout')) store?.undo();
      else if (matchesShortcut(event, 'storyMapRedoLayout')) store?.undo(true);
      else if (matchesShortcut(event, 'storyMapFitAreas')) fit();
      else if (matchesShortcut(event, 'storyMapAddSelectionToSet')) latest.current.onAddToSet();
      else if (matchesShortcut(event, 'pasteCard') && !latest.current.session.getState().readOnly)
        pasteAt(pointer ? mapPoint(store?.layout?.viewport, pointer.x, pointer.y) : null);
      else {
        const toggle = PANE_TOGGLES.find((p) => matchesShortcut(event, p.shortcut));
        if (!toggle) return;
        toggleView(toggle.pane);
      }
      event.preventDefault();
    };
    window.addEventListener(STORY_MAP_UNDO_EVENT, undo);
    window.addEventListener(STORY_MAP_REDO_EVENT, redo);
    window.addEventListener('keydown', onKey);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('pointerdown', cancel);
    window.addEventListener('pointermove', onPointerMove);
    return () => {
      window.removeEventListener('pointermove', onPointerMove);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('pointerdown', cancel);
      window.removeEventListener(STORY_MAP_UNDO_EVENT, undo);
      window.removeEventListener(STORY_MAP_REDO_EVENT, redo);
      window.removeEventListener('keydown', onKey);
    };
  }, []);

  return {
    'storyMap.addCard': (point) => addAt(point),
    'storyMap.addGroup': (point) => addAt(point, 'group'),
    'storyMap.paste': (point) => pasteAt(point),
  };
}
