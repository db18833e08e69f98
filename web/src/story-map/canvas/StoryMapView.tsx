// The Story Map of a document window: toolbar, canvas, linear view and status bar, with the
// pending structure reviewed and applied in one document step.
import { ReactFlowProvider, type Viewport } from '@xyflow/react';
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { documentOfBoards } from '../../document';
import type { DocumentSession } from '../../document-state';
import { applyPlan, discardStructure, planChanges } from '../arrange';
import type { StoryMapLayout } from '../model/types';
import { documentWalk, type WalkEntry } from '../model/walk';
import type { StoryMapStore } from '../store/storyMapStore';
import { useStoryMapState } from '../store/StoryMapProvider';
import { StoryMapStatus } from '../view/StoryMapStatus';
import { MapCanvas } from './MapCanvas';
import { AutoFitBoards } from './AutoFitBoards';
import { MapStatusBar } from './MapStatusBar';
import { MapToolbar } from './MapToolbar';
import { NodeDisplayProvider } from './NodeBody';
import { DocumentMenu } from './DocumentMenu';
import { TouchLayer } from './TouchLayer';
import { StoryMapErrorBoundary } from './renderErrors';
import { ReviewDialog } from './ReviewDialog';
import { AddToSetPicker } from './AddToSetPicker';
import { createMapSelection } from './selectionStore';
import { storyTypesOf, useStoryAnalysis } from './useStoryAnalysis';
import { createGestureGate } from './gestureGate';
import { useSelectionAnalysis } from './useSelectionAnalysis';
import { useMapCommands } from './useMapCommands';
import { useStoryToolCommands } from '../story-tools/storyToolCommands';
import { MapSidePanes } from './MapSidePanes';
import { useMapAiCommands } from '../../ai/workspace/useMapAiCommands';
import { MapAiMenu, useAiDockTarget } from '../../ai/workspace/MapAiToolbar';
import { createReaderTrail } from '../reader/readerTrail';
import { mapReading } from './mapReading';
import { createMapEdges, MapEdgeStoreContext } from './edgeStore';
import { duplicateOnMap } from './copyCards';
import { setMapFindScope } from '../../find-replace';
import { REVEAL_LOCALLY_EVENT } from '../../reveal';
import { findMembership } from './findScope';
import { TypographyDialog, typographyStyle, type TypographySurface } from './TypographyDialog';
import { defaultPreferences } from '../model/preferences';
import { choiceOptionsOf, mapEdgesOf } from './edges';
import { StoryConnections } from '../connections/StoryConnections';
import type { EdgeToolActions } from '../connections/edgeTools';
import { MapContextMenu, openSelectionMenu } from './MapContextMenu';
import { useMapSelectionCommands } from './selectionCommands';
import { ConfirmDialog } from '../../ui';
import { createStoryPath, StoryPathContext } from '../reader/storyPathStore';
import { useSteadyLayout } from './steadyLayout';
import { sameEntries, useSteady } from './steadyValues';
import { shownView } from '../story-tools/panelLayout';
import './canvas.css';
import { useComposited } from './useComposited';
import { createMapHint } from './hintStore';

export interface StoryMapViewProps {
  store: StoryMapStore | null;
  session: DocumentSession;
  /** Leaves the map for the board view. */
  onExit(): void;
  /** The board view asks the map before leaving; the map then leaves through `onExit`. */
  registerLeave(leave: (() => void) | null): void;
}

type Review = null | 'review' | 'leaving';
const EMPTY_DISPLAY = {};

export function StoryMapView(props: StoryMapViewProps) {
  const { t } = useTranslation();
  return (
    <StoryMapErrorBoundary title={t('storyMap.canvas.renderFailed')} description={t('storyMap.canvas.renderFailedDetail')} retryLabel={t('storyMap.canvas.retry')}>
      <StoryMapBody {...props} />
    </StoryMapErrorBoundary>
  );
}

function StoryMapBody({ store, session, onExit, registerLeave }: StoryMapViewProps) {
  const { t } = useTranslation();
  const state = useStoryMapState(store);
  const boards = useStore(session.store, (s) => s.boards);
  const settings = useStore(session.store, (s) => s.settings);
  const activeBoard = useStore(session.store, (s) => s.activeBoard);
  const readOnly = useStore(session.store, (s) => s.readOnly || s.fileConflict !== null);
  const [selection] = useState(createMapSelection);
  const [edgeStore] = useState(createMapEdges);
  const [pathStore] = useState(createStoryPath);
  const [reader] = useState(createReaderTrail);
  const [review, setReview] = useState<Review>(null);
  const [hint] = useState(createMapHint);
  const [gestures] = useState(() => createGestureGate());
  useEffect(() => () => gestures.dispose(), [gestures]);
  useEffect(() => {
    if (!store) return;
    const waiting = new Set<() => void>();
    store.deferSavesWith((write) => {
      const key = {};
      const go = () => {
        waiting.delete(go);
        gestures.cancel(key);
        write();
      };
      waiting.add(go);
      gestures.afterGestures(key, go);
    });
    // Writes the map still holds back are not dropped with the map.
    return () => {
      store.deferSavesWith(null);
      for (const go of [...waiting]) go();
    };
  }, [store, gestures]);
  const [editing, setEditing] = useState<string | null>(null);
  const [picking, setPicking] = useState(false);
  const [healthOpen, setHealthOpen] = useState(false);
  const [typography, setTypography] = useState<TypographySurface | null>(null);
  const [deleting, setDeleting] = useState<{ count: number; confirm(): void } | null>(null);
  const aiDock = useAiDockTarget();
  useComposited();
  // A moved view changes only the layout's viewport, which the canvas keeps itself.
  const layout = useSteadyLayout(state?.layout ?? null);

  // What only follows the layout (the plan, what find searches) is made in a render of its own:
  // a drop of many cards is drawn in place first. Apply makes its plan afresh.
  const deferredLayout = useDeferredValue(layout);
  const plan = useMemo(() => (deferredLayout ? planChanges(deferredLayout, documentOfBoards(boards, settings)) : null), [deferredLayout, boards, settings]);
  const shownBoards = plan && plan.actions.length > 0 ? plan.boards : boards;
  const analysis = useStoryAnalysis(shownBoards, activeBoard, settings, !!layout, { gate: gestures });
  const selectionAnalysis = useSelectionAnalysis(shownBoards, activeBoard, settings, !!layout, selection, { gate: gestures });
  const storyTypes = useSteady(useMemo(() => storyTypesOf(analysis.analysis), [analysis.analysis]), sameEntries);
  const choiceOptions = useSteady(useMemo(() => choiceOptionsOf(analysis.analysis), [analysis.analysis]), sameEntries);
  useEffect(() => edgeStore.getState().setStoryEdges(mapEdgesOf(analysis.analysis)), [edgeStore, analysis.analysis]);
  const walk = useMemo(() => new Map<string, WalkEntry>(documentWalk(boards).map((e) => [e.id, e])), [boards]);
  const preferences = layout?.preferences;

  const update = useCallback((next: StoryMapLayout, recordUndo: boolean) => store?.update(next, recordUndo), [store]);
  // The canvas is drawn again only when what it is handed changes: its callbacks stay the same.
  const onCanvasViewport = useCallback((v: Viewport) => store?.updateViewport({ x: v.x, y: v.y, zoom: v.zoom }), [store]);
  const onOpenEditor = useCallback((id: string) => (readOnly ? undefined : setEditing(id)), [readOnly]);
  const onDuplicate = useCallback(
    (ids: string[], offset: { x: number; y: number }) => {
      if (store) void duplicateOnMap(store, session, ids, offset).then((copies) => copies.length > 0 && selection.getState().select(copies));
    },
    [store, session, selection],
  );
  const canvasHints = useMemo(() => ({ drag: t('storyMap.canvas.dragHint'), duplicate: t('storyMap.canvas.duplicateHint'), resize: t('storyMap.canvas.resizeHint'), ghost: t('storyMap.canvas.previousPosition') }), [t]);

  // Find and replace and reveals elsewhere in the window show cards here while the map is open.
  const revealRef = useRef<((id: string) => void) | null>(null);
  const revealOnMap = useCallback(
    (cardId: string) => {
      selection.getState().select([cardId]);
      revealRef.current?.(cardId);
    },
    [selection],
  );
  const activeBoardOnly = !!layout?.preferences?.view.activeBoardOnly;
  const activeBoardId = boards[activeBoard]?.id ?? null;
  const membership = useMemo(
    () => (deferredLayout ? findMembership(deferredLayout, activeBoardOnly ? activeBoardId : null) : null),
    [deferredLayout, activeBoardOnly, activeBoardId],
  );
  useEffect(() => {
    if (!membership) return;
    return setMapFindScope({ membership: membership.membership, visibleBoardIds: membership.visibleBoardIds, canReplace: !readOnly, onReveal: revealOnMap });
  }, [membership, readOnly, revealOnMap]);
  useEffect(() => {
    const onLocal = (event: Event) => {
      const cardId = (event as CustomEvent<{ cardId?: unknown }>).detail?.cardId;
      if (typeof cardId !== 'string' || !walk.has(cardId)) return;
      event.preventDefault();
      revealOnMap(cardId);
    };
    window.addEventListener(REVEAL_LOCALLY_EVENT, onLocal);
    return () => window.removeEventListener(REVEAL_LOCALLY_EVENT, onLocal);
  }, [walk, revealOnMap]);

  const apply = (): boolean => {
    const current = store?.layout;
    if (!store || !current) return false;
    const now = session.getState();
    const fresh = planChanges(current, documentOfBoards(now.boards, now.settings));
    const count = fresh.descriptions.length;
    const outcome = applyPlan(current, { getState: () => session.getState(), dispatch: (a) => session.dispatch(a) }, fresh, now.boards);
    if (!outcome.applied) {
      session.notify(
        outcome.reason === 'readOnly'
          ? t('storyMap.review.refusedReadOnly')
          : outcome.reason === 'invalid'
            ? (fresh.error ?? t('storyMap.review.refused'))
            : outcome.reason === 'changed'
              ? t('storyMap.review.refusedChanged')
              : t('storyMap.review.refused'),
      );
      return false;
    }
    store.update(outcome.layout);
    session.notify(t('storyMap.review.applied', { count }));
    return true;
  };

  const discard = () => {
    const current = store?.layout;
    if (!store || !current) return;
    store.update(discardStructure(current, session.getState().boards), true);
  };

  const leave = () => {
    if (!store) return onExit();
    void store.flush().then(onExit, (error: unknown) => session.notify(error instanceof Error ? error.message : String(error)));
  };
  const leaveRef = useRef(leave);
  leaveRef.current = leave;
  const editingRef = useRef(false);
  editingRef.current = editing !== null;
  const pendingCount = plan?.descriptions.length ?? 0;
  // The plan may be a render behind a drop: leaving and the assistant ask what is pending now.
  const pendingNow = useRef(() => pendingCount);
  pendingNow.current = () =>
    layout === deferredLayout ? pendingCount : layout ? planChanges(layout, documentOfBoards(boards, settings)).descriptions.length : 0;
  useEffect(() => {
    registerLeave(() => {
      if (pendingNow.current() > 0) setReview('leaving');
      else leaveRef.current();
    });
    return () => registerLeave(null);
  }, [registerLeave]);

  const storyPointActions = useStoryToolCommands({ store, session, selection });
  // An AI story proposal handed back for the review of pending moves: reopened once they are applied.
  const afterReview = useRef<(() => void) | null>(null);
  const analysisRef = useRef(analysis);
  analysisRef.current = analysis;
  const selectionAnalysisRef = useRef(selectionAnalysis);
  selectionAnalysisRef.current = selectionAnalysis;
  useMapAiCommands(() => selection.getState().ids, () => pendingNow.current() > 0, {
    layout: () => store?.layout ?? null,
    boards: () => session.getState().boards,
    followBoards: (now) => store?.followBoards(now),
    select: (ids) => selection.getState().select(ids),
    reveal: revealOnMap,
    reading: () => mapReading(reader.getState().shown, analysisRef.current),
    selectionAnalysis: () => selectionAnalysisRef.current,
    reviewStructure: (then) => {
      afterReview.current = then;
      setReview('review');
    },
  });
  const pointActions = useMapCommands({
    store,
    session,
    selection,
    plan,
    onReview: () => setReview('review'),
    onDiscard: discard,
    onLeave: () => (pendingNow.current() > 0 ? setReview('leaving') : leaveRef.current()),
    onAddToSet: () => setPicking(true),
    onEdit: (id) => (readOnly ? undefined : setEditing(id)),
    editing: () => editingRef.current,
  });
  useMapSelectionCommands({ store, session, selection, onAskDelete: (ids, confirm) => setDeleting({ count: ids.length, confirm }) });
  const edgeActions = useRef<((edgeId: string) => EdgeToolActions | null) | null>(null);

  if (!store || !state || state.loading || !layout) return <StoryMapStatus store={store} />;
  const view = preferences ? shownView(preferences.view, preferences.fullWidth) : undefined;
  const nodeTypographyStyle = preferences ? typographyStyle(preferences.nodeTypography) : undefined;
  return (
    <MapEdgeStoreContext.Provider value={edgeStore}>
      <StoryPathContext.Provider value={pathStore}>
      <div className="story-map-view" data-story-map-view="" ref={aiDock}>
        <StoryMapStatus store={store} />
        <MapToolbar store={store} layout={layout} boards={boards} pending={pendingCount > 0 || layout.orderDirty.length > 0} onDiscard={discard} onTypography={setTypography}
          settings={settings}
          extra={<><DocumentMenu session={session} layout={layout} selection={selection} onEdit={(id) => (readOnly ? undefined : setEditing(id))} editing={editing !== null} /><MapAiMenu session={session} /></>}
        />
        <div className="story-map-main">
          {view?.canvas !== false ? (
            <MapContextMenu store={store} session={session} selection={selection} edges={edgeStore} edgeActions={edgeActions} pointActions={{ ...pointActions, ...storyPointActions }} disabled={editing !== null}>
            <div className="story-map-canvas-pane" style={nodeTypographyStyle}>
              <ReactFlowProvider>
                <NodeDisplayProvider settings={settings} boards={boards}>
                <MapCanvas
                  layout={layout}
                  walk={walk}
                  storyTypes={storyTypes}
                  selection={selection}
                  activeBoardId={view?.activeBoardOnly ? (boards[activeBoard]?.id ?? null) : null}
                  grid={view?.grid ?? true}
                  snap={view?.snap ?? false}
                  minimap={view?.minimap ?? false}
                  readOnly={readOnly}
                  onLayout={update}
                  onViewport={onCanvasViewport}
                  onOpenEditor={onOpenEditor}
                  onHint={hint.getState().show}
                  hints={canvasHints}
                  onDuplicate={onDuplicate}
                  display={preferences?.nodeDisplay ?? EMPTY_DISPLAY}
                  edges={edgeStore}
                  choiceOptions={choiceOptions}
                  handleSize={settings.storyMapAppearance?.handleSize ?? 16}
                marqueeMode={preferences?.marqueeMode ?? 'directional'}
                revealRef={revealRef}
                scrollMode={view?.scrollMode ?? 'auto'}
                initialViewport={store.layout?.viewport ?? null}
                editing={editing}
                gestures={gestures}
                />
                </NodeDisplayProvider>
                <AutoFitBoards layout={layout} enabled={!!view?.autoFitBoard} activeBoardId={view?.activeBoardOnly ? activeBoardId : null} onFitted={(v) => store.updateViewport(v)} />
              </ReactFlowProvider>
              <TouchLayer
                selection={selection}
                editable={(id) => !readOnly && layout.nodes[id]?.kind === 'card'}
                onEdit={setEditing}
                onActions={() => openSelectionMenu(selection.getState().ids)}
              />
              <StoryConnections store={store} session={session} selection={selection} edges={edgeStore} analysis={analysis.analysis} analysisPending={!!analysis.pending} storyTypes={storyTypes} readOnly={readOnly} onReveal={revealOnMap} edgeActionsRef={edgeActions} />
            </div>
            </MapContextMenu>
          ) : null}
          <MapSidePanes store={store} session={session} layout={layout} boards={shownBoards} selection={selection} analysis={analysis.analysis} selectionAnalysis={selectionAnalysis} editing={editing} onEditing={setEditing} healthOpen={healthOpen} onHealthOpen={setHealthOpen} reader={reader} />
        </div>
        <MapStatusBar
          state={state}
          readOnly={readOnly}
          hint={hint}
          health={analysis.analysis?.health ?? null}
          analysisAnswers={analysis.answers}
          analysisError={analysis.error}
          analysisPending={!!analysis.pending}
          onRetryAnalysis={analysis.retry}
          storyNodes={analysis.analysis ? analysis.analysis.doc.nodes.length : null}
          pendingCount={pendingCount}
          onReview={() => setReview('review')}
          onHealth={() => setHealthOpen((open) => !open)}
        />
        {typography && preferences ? (
        <TypographyDialog
          surface={typography}
          value={typography === 'node' ? preferences.nodeTypography : preferences.readerTypography}
          onChange={(next) => store.updatePreferences((p) => (typography === 'node' ? { ...p, nodeTypography: next } : { ...p, readerTypography: next }))}
          onResetReading={() => store.updatePreferences((p) => ({ ...p, readerTypography: defaultPreferences().readerTypography, readerHeader: 'expanded' }))}
          onClose={() => setTypography(null)}
        />
      ) : null}
      {picking ? (
          <AddToSetPicker
            sets={layout.savedSelections ?? []}
            cards={selection.getState().ids.filter((id) => walk.get(id)?.kind === 'card')}
            blocked={editing ? t('storyMap.sets.finishEditing') : readOnly || state.protectedFile ? t('storyMap.sets.readOnly') : null}
            onChange={(next) => store.changeSelections(next)}
            onNotice={(text) => session.notify(text)}
            onClose={() => setPicking(false)}
          />
        ) : null}
        {deleting ? (
          <ConfirmDialog
            title={t('storyMap.commands.deleteTitle')}
            message={t('storyMap.commands.deleteMessage', { count: deleting.count })}
            cancelLabel={t('storyMap.commands.deleteCancel')}
            confirmLabel={t('storyMap.commands.deleteConfirm')}
            destructive
            confirmOnEnter
            onCancel={() => setDeleting(null)}
            onConfirm={() => {
              setDeleting(null);
              deleting.confirm();
            }}
          />
        ) : null}
        {review && plan ? (
          <ReviewDialog
            descriptions={plan.descriptions}
            error={plan.error}
            health={analysis.analysis?.health ?? null}
            leaving={review === 'leaving'}
            onCancel={() => {
              afterReview.current = null;
              setReview(null);
            }}
            onApply={() => {
              const done = apply();
              const wasLeaving = review === 'leaving';
              const reopen = afterReview.current;
              afterReview.current = null;
              setReview(null);
              if (done && wasLeaving) leave();
              else if (done) reopen?.();
            }}
            onKeepAndLeave={() => {
              afterReview.current = null;
              setReview(null);
              leave();
            }}
          />
        ) : null}
      </div>
      </StoryPathContext.Provider>
    </MapEdgeStoreContext.Provider>
  );
}

