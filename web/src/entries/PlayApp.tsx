// The play window: the Play Mode shell around the payload its document window sends, with the
// requests, the close rules and the session answer of a window of its own.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { emit, emitLocal, emitTo, invoke, listen } from '../bridge';
import { currentWindowLabel, focusWindow, setWindowTitle } from '../bridge/windows';
import { decodeQueryPayload } from '../boot/queryPayload';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import type { CommentUpdateRequest } from '../play/comments/commentUpdate';
import type { CardUpdateRequest } from '../play/editor/cardUpdate';
import { EDITOR_CLOSE_EVENT } from '../play/editor/PlayEditor';
import { defaultPlayMedia } from '../play/player/playMedia';
import { PlayModeShell } from '../play/shell/PlayModeShell';
import { isPlayPayload, type PlayPayload } from '../play/shell/playPayload';
import { PLAY_EVENTS, type Answer } from '../play/window/documentPlay';
import { PlayRequests } from '../play/window/playRequests';
import { answerAssetCollectRequests } from '../sessions';
import { isTextField } from '../ui/textFields';
import { currentWindowGeometry } from '../windows/geometry';
import { PLAY_SYNC_EVENT } from '../windows/playWindow';

function queryParent(): string | null {
  const parent = new URLSearchParams(window.location.search).get('parent');
  return parent && parent !== '' ? parent : null;
}

function queryPayload(): PlayPayload | null {
  const raw = decodeQueryPayload('payload');
  return isPlayPayload(raw) ? raw : null;
}

// Escape belongs to text fields, selects, menus and editable content.
function escapeOwnedElsewhere(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (isTextField(target) || target instanceof HTMLSelectElement) return true;
  if (target.closest('[role="menu"], [role="listbox"], [contenteditable="true"]')) return true;
  return target instanceof HTMLElement && target.isContentEditable;
}

export default function PlayApp() {
  const { t } = useTranslation();
  const [parent] = useState(queryParent);
  const [payload, setPayload] = useState<PlayPayload | null>(queryPayload);
  const label = useMemo(() => currentWindowLabel(), []);
  const requests = useMemo(() => new PlayRequests({ listen, emitTo }, parent), [parent]);
  const media = useMemo(() => defaultPlayMedia(), []);
  const latest = useRef(payload);
  latest.current = payload;
  const editorOpen = useRef(false);
  const closing = useRef(false);

  const close = useCallback(() => {
    if (closing.current) return;
    closing.current = true;
    requests.closeAll();
    void media.audio.stopAll().catch(() => undefined);
    void emit(PLAY_EVENTS.closed, { label })
      .catch(() => undefined)
      .then(() => invoke('close_window', {}))
      .catch(() => {
        closing.current = false;
      });
  }, [label, media, requests]);

  useEffect(() => {
    const stops = [
      listen(PLAY_SYNC_EVENT, (message, source) => {
        // Only this window's document window may replace what it shows.
        if (parent === null || source !== parent || !isPlayPayload(message)) return;
        setPayload(message);
      }),
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (message) => {
        if (message && typeof message.label === 'string' && message.label !== label) return;
        if (editorOpen.current) emitLocal(EDITOR_CLOSE_EVENT);
        else close();
      }),
      answerAssetCollectRequests(async () => {
        const current = latest.current;
        if (!current) return null;
        const window = await currentWindowGeometry().catch(() => null);
        return { kind: 'play', label, title: t('window.roles.play'), origin: { documentPath: current.documentPath ?? '', boardName: current.boardName }, payload: current as unknown as Record<string, unknown>, window };
      }),
    ];
    void emit('play:ready', { label }).catch(() => undefined);
    const onUnload = () => requests.closeAll();
    window.addEventListener('pagehide', onUnload);
    return () => {
      for (const stop of stops) stop();
      window.removeEventListener('pagehide', onUnload);
    };
  }, [parent, label, close, requests, t]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || editorOpen.current || escapeOwnedElsewhere(event.target)) return;
      if (document.querySelector('[role="dialog"], [role="alertdialog"]')) return;
      event.preventDefault();
      event.stopPropagation();
      close();
    };
    // Captured before the players and panels see the key.
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [close]);

  useEffect(() => {
    const root = document.documentElement;
    root.classList.toggle('dark', payload?.theme === 'dark');
    root.style.setProperty('--app-ui-scale', String(payload?.uiScale ?? 1));
    const title = t('window.roles.play');
    document.title = title;
    void setWindowTitle(title).catch(() => undefined);
  }, [payload?.theme, payload?.uiScale, t]);

  if (!payload) return <p className="tm-play-loading" role="status">{t('playMode.window.loading')}</p>;

  const withSync = (answer: Answer): Answer => {
    if (isPlayPayload(answer.sync)) setPayload(answer.sync);
    return answer;
  };

  return (
    <main className="tm-play-window" style={{ height: '100vh' }}>
      <PlayModeShell
        key={payload.restart ?? 0}
        payload={payload}
        presentation="window"
        media={media}
        onClose={close}
        onEditorChange={(open) => {
          editorOpen.current = open;
        }}
        onRevealCard={(cardId) => {
          if (!parent) return;
          void emitTo(parent, PLAY_EVENTS.revealCard, { cardId }).catch(() => undefined);
          void focusWindow(parent).catch(() => undefined);
        }}
        onUpdateComment={(request: CommentUpdateRequest) => requests.send('comment', { ...request })}
        onUpdateCard={(request: CardUpdateRequest) => requests.send('card', { ...request }).then(withSync)}
        onChangeLanguage={(language) =>
          requests.send('language', { documentPath: payload.documentPath, language }).then(withSync)}
      />
    </main>
  );
}
