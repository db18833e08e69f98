// The map's commands in the palette, its own shortcuts, and the native Undo and Redo, which on
// the map undo the document; layout undo has its own command.
import { useEffect, useRef } from 'react';
import { STORY_MAP_REDO_EVENT, STORY_MAP_UNDO_EVENT } from '../../board/useNativeBoardEvents';
import { useCommandContribution } from '../../command-palette';
import type { DocumentSession } from '../../document-state';
import { matchesShortcut, shortcutLabel } from '../../shortcuts';
import { fitAreas, type MapPlan } from '../arrange';
import type { StoryMapStore } from '../store/storyMapStore';
import type { MapSelectionStore } from './selectionStore';

export interface MapCommandOptions {
  store: StoryMapStore | null;
  session: DocumentSession;
  selection: MapSelectionStore;
  plan: MapPlan | null;
  onReview(): void;
  onDiscard(): void;
  onLeave(): void;
}

function inTextEntry(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
}

export function useMapCommands(options: MapCommandOptions): void {
  const latest = useRef(options);
  latest.current = options;

  const fit = () => {
    const { store, selection } = latest.current;
    const layout = store?.layout;
    if (layout) store!.update(fitAreas(layout, selection.getState().ids), true);
  };
  const toggleView = (key: 'selections' | 'reader' | 'canvas') =>
    latest.current.store?.updatePreferences((p) => ({ ...p, view: { ...p.view, [key]: !p.view[key] } }));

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
      { id: 'storyMap.fitAreas', title: ctx.t('storyMap.commands.fitAreas'), section: 'storyMap', keys: ['Shift+F'], isAvailable: () => !!store?.layout, run: fit },
      { id: 'storyMap.toggle.sets', title: ctx.t('storyMap.sets.title'), section: 'storyMap', isAvailable: () => true, run: () => toggleView('selections') },
      { id: 'storyMap.toggle.linear', title: ctx.t('storyMap.reader.title'), section: 'storyMap', isAvailable: () => true, run: () => toggleView('reader') },
      { id: 'undo', title: ctx.t('storyMap.commands.undo'), section: 'storyMap', isAvailable: (c) => c.state.undoStack.length > 0, run: () => latest.current.session.dispatch({ type: 'UNDO' }) },
      { id: 'redo', title: ctx.t('storyMap.commands.redo'), section: 'storyMap', isAvailable: (c) => c.state.redoStack.length > 0, run: () => latest.current.session.dispatch({ type: 'REDO' }) },
    ];
  });

  useEffect(() => {
    const undo = () => latest.current.session.dispatch({ type: 'UNDO' });
    const redo = () => latest.current.session.dispatch({ type: 'REDO' });
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || inTextEntry(event.target) || document.querySelector('[role="dialog"],[role="alertdialog"]')) return;
      const store = latest.current.store;
      if (matchesShortcut(event, 'storyMapUndoLayout')) store?.undo();
      else if (matchesShortcut(event, 'storyMapRedoLayout')) store?.undo(true);
      else if (matchesShortcut(event, 'storyMapFitAreas')) fit();
      else if (matchesShortcut(event, 'storyMapToggleSets')) toggleView('selections');
      else if (matchesShortcut(event, 'storyMapToggleReader')) toggleView('reader');
      else if (matchesShortcut(event, 'storyMapToggleCanvas')) toggleView('canvas');
      else return;
      event.preventDefault();
    };
    window.addEventListener(STORY_MAP_UNDO_EVENT, undo);
    window.addEventListener(STORY_MAP_REDO_EVENT, redo);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener(STORY_MAP_UNDO_EVENT, undo);
      window.removeEventListener(STORY_MAP_REDO_EVENT, redo);
      window.removeEventListener('keydown', onKey);
    };
  }, []);
}
