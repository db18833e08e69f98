// Play mode inside the document window: the shell over the window's own playthrough, rebuilt
// whenever the document changes, with requests served directly.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { readCrossFileBoards } from '../../cross-file/CrossFileProvider';
import { useDocumentSession } from '../../document-state';
import { revealCard } from '../../reveal/revealCard';
import { APP_VERSION } from '../../story/playDocument';
import { translate } from '../../i18n';
import { PlayModeShell } from '../shell/PlayModeShell';
import type { PlayPayload } from '../shell/playPayload';
import { playErrorText } from './DocumentPlayHost';
import { serveCardRequest, serveCommentRequest, serveLanguageRequest } from './playServing';
import { buildPlaythrough, type PlayFocus, type PlayFromMode } from './playthrough';

export interface PlaySurfaceProps {
  fromMode: string;
  startFocus: { boardId: string; columnId: string; itemId: string } | null;
  onClose: () => void;
}

export function PlaySurface(props: PlaySurfaceProps) {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const boards = useStore(session.store, (s) => s.boards);
  const activeBoard = useStore(session.store, (s) => s.activeBoard);
  const readOnly = useStore(session.store, (s) => s.readOnly);
  const playMode = useStore(session.store, (s) => s.settings.playMode);
  const handle = useStore(session.store, (s) => s.documentHandle);
  const translation = useStore(session.store, (s) => s.storyTranslation);
  const translationSettings = useStore(session.store, (s) => s.settings.documentTranslation);
  const [payload, setPayload] = useState<PlayPayload | null>(null);
  const [error, setError] = useState<string | null>(null);
  const mode: PlayFromMode = props.fromMode === 'beginning' ? 'beginning' : 'selected';
  const focus = useMemo<PlayFocus | null>(
    () => (props.startFocus ? { boardId: props.startFocus.boardId, columnId: props.startFocus.columnId, itemId: props.startFocus.itemId || null } : null),
    [props.startFocus],
  );
  const generation = useRef(0);
  const build = () => buildPlaythrough(session.getState(), mode, focus, { readBoards: readCrossFileBoards, appVersion: APP_VERSION });

  useEffect(() => {
    const mine = ++generation.current;
    build()
      .then((next) => {
        if (mine !== generation.current) return;
        setPayload(next);
        setError(null);
      })
      .catch((e: unknown) => {
        if (mine === generation.current) setError(playErrorText(e, t('playMode.window.includesFailed')));
      });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [boards, activeBoard, readOnly, playMode, handle, translation, translationSettings, mode, focus]);

  if (error) {
    return (
      <div className="tm-play-surface-error" role="alert">
        <p>{error}</p>
        <button type="button" onClick={props.onClose}>{t('playMode.shell.close')}</button>
      </div>
    );
  }
  if (!payload) return <p className="tm-play-loading" role="status">{t('playMode.window.loading')}</p>;
  return (
    <PlayModeShell
      key={`${mode}:${focus?.itemId ?? ''}`}
      payload={payload}
      handle={handle}
      presentation="surface"
      onClose={props.onClose}
      onRevealCard={(cardId) => {
        if (revealCard(session.getState(), session.dispatch, cardId)) props.onClose();
      }}
      onUpdateComment={async (request) => {
        const answer = serveCommentRequest(session, request);
        return !answer.ok && answer.message === translate('playMode.comments.errors.invalid') ? { ...answer, message: t('playMode.window.invalidTarget') } : answer;
      }}
      onUpdateCard={(request) => serveCardRequest(session, request)}
      onChangeLanguage={async (language) => {
        const answer = await serveLanguageRequest(session, { requestId: crypto.randomUUID(), documentPath: payload.documentPath, language }, build);
        return answer;
      }}
    />
  );
}
