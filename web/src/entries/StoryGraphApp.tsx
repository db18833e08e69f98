// The story-graph window: the graph of the payload its document window sends, kept in step
// with that document, with clicks on commits revealing cards in the parent.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { emit, emitTo, invoke, listen } from '../bridge';
import { currentWindowLabel } from '../bridge/windows';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { STORY_GRAPH_REVEAL_EVENT } from '../reveal/useRevealRequests';
import { StoryGraphView } from '../story-graph/StoryGraphView';
import { useWindowChrome } from '../viewer-window/useWindowChrome';
import type { StoryGraphPayload } from '../windows/storyGraphSync';

const SYNC_EVENT = 'story-graph:sync-story-graph';

export function readStoryGraphPayload(value: unknown): StoryGraphPayload | null {
  if (!value || typeof value !== 'object') return null;
  const wrapped = (value as { payload?: unknown }).payload;
  const p = (wrapped && typeof wrapped === 'object' ? wrapped : value) as Partial<StoryGraphPayload>;
  if (!Array.isArray(p.boards) || typeof p.documentKey !== 'string') return null;
  return {
    boards: p.boards,
    activeBoardIndex: typeof p.activeBoardIndex === 'number' ? p.activeBoardIndex : 0,
    activeColumnIndex: typeof p.activeColumnIndex === 'number' ? p.activeColumnIndex : 0,
    filter: typeof p.filter === 'string' ? p.filter : '',
    filterMode: typeof p.filterMode === 'string' ? p.filterMode : 'text',
    themeVariant: p.themeVariant === 'dark' ? 'dark' : 'light',
    playSettings: p.playSettings ?? null,
    documentKey: p.documentKey,
  };
}

export default function StoryGraphApp() {
  const { t } = useTranslation();
  const label = useMemo(() => currentWindowLabel(), []);
  const [parent] = useState(() => new URLSearchParams(window.location.search).get('parent') || null);
  const [payload, setPayload] = useState<StoryGraphPayload | null>(null);
  const closing = useRef(false);
  const boardName = payload ? (payload.boards[payload.activeBoardIndex]?.name ?? '') : '';
  useWindowChrome(payload?.themeVariant ?? 'light', payload ? t('storyGraph.view.title', { boardName }) : t('window.roles.storyGraph'));

  const close = useCallback(() => {
    if (closing.current) return;
    closing.current = true;
    void emit('story-graph:closed', { label })
      .catch(() => undefined)
      .then(() => invoke('close_window', {}))
      .catch(() => {
        closing.current = false;
      });
  }, [label]);

  useEffect(() => {
    const stops = [
      listen(SYNC_EVENT, (message) => {
        const next = readStoryGraphPayload(message);
        if (next) setPayload(next);
      }),
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (message) => {
        if (message && typeof message.label === 'string' && message.label !== label) return;
        close();
      }),
    ];
    void emit('story-graph:ready', { label }).catch(() => undefined);
    return () => {
      for (const stop of stops) stop();
    };
  }, [label, close]);

  const reveal = useCallback(
    (cardId: string) => {
      if (parent) void emitTo(parent, STORY_GRAPH_REVEAL_EVENT, { cardId }).catch(() => undefined);
    },
    [parent],
  );

  if (!payload) {
    return (
      <main className="viewer-window-empty">
        <p>{t('storyGraph.view.noPayload')}</p>
      </main>
    );
  }
  return (
    <main className="story-graph-window">
      <StoryGraphView payload={payload} presentation="window" onClose={close} onRevealCard={reveal} />
    </main>
  );
}
