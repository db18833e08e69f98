// Reveal requests from this window's story graph and play windows. The sender's label, stamped by
// the shell, must be one of this window's own: no other window may move this window's focus.
import { useEffect, type RefObject } from 'react';
import { listen } from '../bridge';
import { currentWindowLabel } from '../bridge/windows';
import type { DocumentWindowAction, DocumentWindowState } from '../document-state';
import { playWindowLabel } from '../windows/labels';
import { revealCard } from './revealCard';

export const STORY_GRAPH_REVEAL_EVENT = 'story-graph:reveal-card';
export const PLAY_REVEAL_EVENT = 'play:reveal-card';

/** Whether a reveal request came from a story graph or play window that this window opened. */
export function isOwnRevealSource(event: string, source: string, own: string = currentWindowLabel()): boolean {
  if (event === PLAY_REVEAL_EVENT) return source === playWindowLabel(own);
  // Story graph labels are `story-graph-<parent>-<suffix>`; the suffix has no "-" of its own
  // beyond the time and random parts, so the parent is matched exactly.
  const prefix = `story-graph-${own}-`;
  if (!source.startsWith(prefix)) return false;
  return /^[0-9a-z]+-[0-9a-z]+$/.test(source.slice(prefix.length));
}

export function useRevealRequests(state: RefObject<DocumentWindowState>, dispatch: (action: DocumentWindowAction) => void, focusWindow: () => void = () => window.focus()): void {
  useEffect(() => {
    const handle = (event: string) => (payload: unknown, source: string) => {
      if (!isOwnRevealSource(event, source)) return;
      const cardId = (payload as { cardId?: unknown } | null)?.cardId;
      if (typeof cardId !== 'string' || !state.current) return;
      if (revealCard(state.current, dispatch, cardId)) focusWindow();
    };
    const stops = [listen(STORY_GRAPH_REVEAL_EVENT, handle(STORY_GRAPH_REVEAL_EVENT)), listen(PLAY_REVEAL_EVENT, handle(PLAY_REVEAL_EVENT))];
    return () => stops.forEach((stop) => stop());
  }, [state, dispatch, focusWindow]);
}
