// Play mode from the document window: the play window kept in step with the document, or the
// play surface when this window presents surfaces itself; the palette commands, the shortcut
// and "play from this card" requests.
import { useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import { currentWindowLabel, focusWindow } from '../../bridge/windows';
import { emitTo, listen } from '../../bridge';
import { useCommandContribution } from '../../command-palette/contributions';
import type { PaletteCommand } from '../../command-palette/types';
import { readCrossFileBoards } from '../../cross-file/CrossFileProvider';
import { dispatchBoard } from '../../board/boardDispatch';
import { useDocumentSession, type DocumentSession, type DocumentWindowState } from '../../document-state';
import { locateCardById } from '../../reveal/revealCard';
import { matchesShortcut } from '../../shortcuts/matchesShortcut';
import { APP_VERSION } from '../../story/playDocument';
import { closePlayWindow, openPlayWindow, sendToPlayWindow, PLAY_SYNC_EVENT } from '../../windows/playWindow';
import { playWindowLabel } from '../../windows/labels';
import { useSurfaces } from '../../workspace/SurfaceProvider';
import { defaultPlayMedia } from '../player/playMedia';
import { DocumentPlay } from './documentPlay';
import { playControls } from './playControls';
import { buildPlaythrough, currentFocus, readPlayFromMode, writePlayFromMode, PlaythroughError, type PlayFocus } from './playthrough';
import { serveCardRequest, serveCommentRequest, serveLanguageRequest } from './playServing';

export const PLAY_FROM_CARD_EVENT = 'tessmarch:play-from-card';

export function relevantPlayChange(state: DocumentWindowState, previous: DocumentWindowState): boolean {
  const s = state.settings;
  const p = previous.settings;
  return (
    state.boards !== previous.boards ||
    state.activeBoard !== previous.activeBoard ||
    s.playMode !== p.playMode ||
    s.cardSyntax !== p.cardSyntax ||
    s.storyCues !== p.storyCues ||
    s.storyCuePreferences !== p.storyCuePreferences ||
    s.documentTranslation !== p.documentTranslation ||
    state.theme !== previous.theme ||
    state.appViewScale !== previous.appViewScale ||
    state.readOnly !== previous.readOnly ||
    state.documentHandle !== previous.documentHandle ||
    state.storyTranslation !== previous.storyTranslation
  );
}

export function playErrorText(error: unknown, fallback: string): string {
  if (error instanceof PlaythroughError && error.message) return error.message;
  if (error instanceof Error && error.message) return error.message;
  return fallback;
}

function buildFor(session: DocumentSession) {
  return (state: DocumentWindowState, mode: 'beginning' | 'selected', focus: PlayFocus | null) =>
    buildPlaythrough(state, mode, focus, { readBoards: readCrossFileBoards, appVersion: APP_VERSION });
}

export function DocumentPlayHost() {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const surfaces = useSurfaces();
  const surfacesRef = useRef(surfaces);
  surfacesRef.current = surfaces;

  const play = useMemo((): DocumentPlay<DocumentWindowState> => {
    const build = buildFor(session);
    let mode = readPlayFromMode;
    const made: DocumentPlay<DocumentWindowState> = new DocumentPlay<DocumentWindowState>({
      getState: () => session.getState(),
      subscribe: (listener) => session.store.subscribe(listener),
      relevantChange: relevantPlayChange,
      currentFocus,
      build,
      readMode: readPlayFromMode,
      writeMode: writePlayFromMode,
      playLabel: () => playWindowLabel(currentWindowLabel()),
      openWindow: (payload) => openPlayWindow({ initialPayload: payload }),
      sendPayload: (payload) => sendToPlayWindow(PLAY_SYNC_EVENT, payload),
      closeWindow: async () => {
        await closePlayWindow();
        await defaultPlayMedia().audio.stopAll().catch(() => undefined);
      },
      listen,
      emitTo,
      serveComment: (request) => serveCommentRequest(session, request),
      serveCard: (request) => serveCardRequest(session, request),
      serveLanguage: (request) => serveLanguageRequest(session, request, () => build(session.getState(), mode(), currentFocus(session.getState()))),
      focusSelf: () => void focusWindow().catch(() => undefined),
      notify: (text) => session.notify(text),
      errorText: (error) => playErrorText(error, t('playMode.window.includesFailed')),
      setTimer: (fn, ms) => setTimeout(fn, ms),
      clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    });
    mode = () => made.playMode;
    return made;
    // One per window and session.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [session]);
  useEffect(() => () => play.dispose(), [play]);

  // Inside the window the surface takes the place of the play window.
  const toggle = (focus?: PlayFocus) => {
    const s = surfacesRef.current;
    if (s.presentsInternally) {
      if (s.primarySurface?.kind === 'play' && focus === undefined) s.closeSurface();
      else {
        if (focus) writePlayFromMode('selected');
        const state = session.getState();
        const start = focus ?? currentFocus(state);
        s.presentSurface({
          kind: 'play',
          fromMode: readPlayFromMode(),
          startFocus: start.boardId && start.columnId ? { boardId: start.boardId, columnId: start.columnId, itemId: start.itemId ?? '' } : null,
        });
      }
      playControls.update({ mode: readPlayFromMode() });
      return;
    }
    void play.toggle(focus).then(() => playControls.update({ open: play.open, mode: play.playMode }));
  };
  const switchMode = () => {
    if (surfacesRef.current.presentsInternally) writePlayFromMode(readPlayFromMode() === 'beginning' ? 'selected' : 'beginning');
    else play.switchMode();
    playControls.update({ mode: readPlayFromMode() });
  };
  const playFromCard = (cardId: string) => {
    const state = session.getState();
    const at = locateCardById(state.boards, cardId);
    const board = at ? state.boards[at.boardIndex] : undefined;
    const column = at ? board?.columns[at.columnIndex] : undefined;
    const item = at ? column?.items[at.itemIndex] : undefined;
    if (!board || !column || !item || item.kind !== 'card') return;
    toggle({ boardId: board.id, columnId: column.id, itemId: item.id });
  };
  const actions = useRef({ toggle, switchMode, playFromCard });
  actions.current = { toggle, switchMode, playFromCard };

  useEffect(() => {
    playControls.install({
      toggle: () => actions.current.toggle(),
      switchMode: () => actions.current.switchMode(),
      playFromCard: (cardId) => actions.current.playFromCard(cardId),
    });
    playControls.update({ mode: readPlayFromMode(), open: false });
    const stopClosed = listen<{ label?: unknown } | null>('play:closed', (payload) => {
      if (payload?.label === playWindowLabel(currentWindowLabel())) playControls.update({ open: false });
    });
    const onPlayFrom = (event: Event) => {
      const cardId = (event as CustomEvent<unknown>).detail;
      if (typeof cardId === 'string') actions.current.playFromCard(cardId);
    };
    const onKey = (event: KeyboardEvent) => {
      if (!matchesShortcut(event, 'togglePlayMode')) return;
      event.preventDefault();
      actions.current.toggle();
    };
    window.addEventListener(PLAY_FROM_CARD_EVENT, onPlayFrom);
    window.addEventListener('keydown', onKey);
    return () => {
      stopClosed();
      window.removeEventListener(PLAY_FROM_CARD_EVENT, onPlayFrom);
      window.removeEventListener('keydown', onKey);
      playControls.install(null);
    };
  }, []);

  const surfaceKind = surfaces.presentsInternally ? (surfaces.primarySurface?.kind ?? null) : undefined;
  useEffect(() => {
    if (surfaceKind !== undefined) playControls.update({ open: surfaceKind === 'play' });
  }, [surfaceKind]);

  const controls = useSyncExternalStore(playControls.subscribe, playControls.snapshot);
  const modeTitle = (mode: 'beginning' | 'selected') => t(mode === 'beginning' ? 'playMode.window.playBeginning' : 'playMode.window.playSelected');
  useCommandContribution('documentPlay', (ctx): PaletteCommand[] => {
    const hasDocument = ctx.state.documentHandle !== null && ctx.state.boards.length > 0;
    const focused = (() => {
      const board = ctx.state.boards[ctx.state.activeBoard];
      const item = ctx.state.focusedItemIndex !== null ? board?.columns[ctx.state.focusedColumnIndex]?.items[ctx.state.focusedItemIndex] : undefined;
      return item?.kind === 'card' ? item : undefined;
    })();
    const other = controls.mode === 'beginning' ? 'selected' : 'beginning';
    return [
      {
        id: 'togglePlayMode',
        title: controls.open ? t('playMode.window.stopPlay') : modeTitle(controls.mode),
        section: 'story',
        isAvailable: () => hasDocument,
        run: () => actions.current.toggle(),
      },
      {
        id: 'switchPlayStart',
        title: `${t('playMode.window.switchTo')}: ${modeTitle(other)}`,
        section: 'story',
        isAvailable: () => hasDocument,
        run: () => actions.current.switchMode(),
      },
      {
        id: 'playFromFocusedCard',
        title: t('playMode.window.playFromCard'),
        section: 'cards',
        views: ['board', 'read'],
        isAvailable: () => hasDocument && focused !== undefined,
        run: () => focused && actions.current.playFromCard(focused.id),
      },
    ];
  });
  return null;
}

export function dispatchPlayEdit(session: DocumentSession, action: Parameters<typeof dispatchBoard>[1]): void {
  dispatchBoard(session, action);
}
