// The main area of a workspace window: the active board's view bar and, below it, its columns,
// its read view, or the outline or story map once those exist.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardServices } from '../cards';
import { reportStoryMapShown, useCommandContribution } from '../command-palette';
import { FilterBar } from '../filter';
import { StoryMapView, useOptionalStoryMapStore, useStoryMapViewOpened } from '../story-map';
import { BoardTitle, JumpBar } from '../side-panel';
import { OutlineHost } from '../outline';
import { translate } from '../i18n';
import { matchesShortcut, shortcutLabel } from '../shortcuts';
import { ReadViewBody } from '../view-options';
import { useBoard, useBoardReducers, useSelectionUpkeep } from './boardDispatch';
import { inDialogOrMenu, inTextEntry, modalOpen } from './boardContext';
import { cardFocusElement, columnElement } from './focusTargets';
import { ColumnsContainer } from './ColumnsContainer';
import { SelectionMenuHost } from './SelectionMenu';
import { useBoardKeyboard } from './useBoardKeyboard';
import { useNativeBoardEvents } from './useNativeBoardEvents';
import './board.css';

export { stopWarmingBoardCode, warmBoardCode } from './warmUp';

export type MainView = 'board' | 'storyMap';

export interface BoardSurfaceProps {
  /** True while the story map is shown for a document with an active board. */
  onMapModeChange?: (mapMode: boolean) => void;
}

export function BoardSurface({ onMapModeChange }: BoardSurfaceProps) {
  const { t } = useTranslation();
  const { state, session, dispatch } = useBoard();
  const services = useCardServices();
  const [view, setView] = useState<MainView>('board');
  const notify = (text: string) => session.notify(text);
  const board = state.boards[state.activeBoard];
  const storyMapOpen = view === 'storyMap';
  const storyMapStore = useOptionalStoryMapStore();
  const storyMapViewOpened = useStoryMapViewOpened();
  useBoardReducers(session);
  useSelectionUpkeep(session);
  useBoardKeyboard({ session, enabled: view === 'board', notify, t: (key, values) => translate(key, values) });
  useNativeBoardEvents({
    session,
    storyMapOpen,
    readClipboardText: () => services.readClipboardText(),
    readClipboardImage: services.readClipboardImageAsset,
  });

  useEffect(() => {
    if (storyMapOpen) storyMapViewOpened();
    reportStoryMapShown(storyMapOpen);
    return () => reportStoryMapShown(false);
  }, [storyMapOpen]);
  useCommandContribution('mainArea.storyMap', (ctx) => [
    {
      id: 'toggleStoryMap',
      title: ctx.t('commandPalette.commands.toggleStoryMap'),
      section: 'view',
      keys: [shortcutLabel(ctx.t, 'toggleStoryMap')],
      keywords: ['map', 'story'],
      isAvailable: () => !!board,
      run: () => switchRef.current(viewRef.current === 'storyMap' ? 'board' : 'storyMap'),
    },
  ]);

  const showView = (next: MainView) => {
    setView(next);
    onMapModeChange?.(next === 'storyMap' && !!board);
  };
  // The map leaves on its own terms: pending moves are reviewed and its layout flushed first.
  const mapLeave = useRef<(() => void) | null>(null);
  const registerMapLeave = useCallback((leave: (() => void) | null) => {
    mapLeave.current = leave;
  }, []);
  const switchTo = (next: MainView) => {
    if (next === 'board' && viewRef.current === 'storyMap' && mapLeave.current) {
      mapLeave.current();
      return;
    }
    showView(next);
  };
  const switchRef = useRef(switchTo);
  switchRef.current = switchTo;
  const viewRef = useRef(view);
  viewRef.current = view;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || !matchesShortcut(event, 'toggleStoryMap')) return;
      const target = event.target instanceof Element ? event.target : null;
      if (modalOpen() || inTextEntry(target) || inDialogOrMenu(target) || inDialogOrMenu(document.activeElement)) return;
      event.preventDefault();
      switchRef.current(viewRef.current === 'storyMap' ? 'board' : 'storyMap');
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  if (!board) return <p className="board-empty">{t('mainArea.noBoardSelected')}</p>;
  const dimmed = state.focusMode !== 'off' && state.activePanel === 'main';
  const readViewOfBoard = state.readView.active && state.readView.scope.kind === 'board';

  return (
    <div className="board-surface" data-focus-board-surface={dimmed ? 'true' : undefined}>
      <div className="board-view-bar">
        <BoardTitle state={state} session={session} />
        <div className="board-view-switch" role="group" aria-label={t('mainArea.views.label')}>
          {(['board', 'storyMap'] as const).map((id) => (
            <button key={id} type="button" className="tm-button" aria-pressed={view === id} onClick={() => switchTo(id)}>
              {t(`mainArea.views.${id}`)}
            </button>
          ))}
        </div>
        <FilterBar
          filter={state.filter}
          mode={state.filterMode}
          onFilterChange={(filter) => dispatch({ type: 'SET_FILTER', filter })}
          onModeChange={(mode) => dispatch({ type: 'SET_FILTER_MODE', mode })}
          onActivate={() => {
            if (session.getState().activePanel !== 'main') dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
          }}
          focusView={() => {
            const now = session.getState();
            const target =
              (now.focusedItemIndex === null ? null : cardFocusElement(now.focusedColumnIndex, now.focusedItemIndex)) ??
              columnElement(now.focusedColumnIndex) ??
              document.querySelector<HTMLElement>('[data-board-title]');
            target?.focus({ preventScroll: true });
          }}
        />
      </div>
      {view === 'board' && !readViewOfBoard ? <JumpBar state={state} session={session} /> : null}
      {view === 'board' ? (
        <div className="board-with-outline">
          {readViewOfBoard ? <ReadViewBody /> : <ColumnsContainer state={state} session={session} dispatch={dispatch} notify={notify} />}
          <OutlineHost state={state} session={session} />
        </div>
      ) : (
        <StoryMapView store={storyMapStore} session={session} onExit={() => showView('board')} registerLeave={registerMapLeave} />
      )}
      <SelectionMenuHost state={state} session={session} dispatch={dispatch} notify={notify} />
    </div>
  );
}
