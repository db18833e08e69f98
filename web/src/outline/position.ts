// The reading position as the outline shows it: the entry the reader is at, and the short hold
// on a chosen entry while the view scrolls there.
import { useEffect, useRef, useState } from 'react';
import { scrollerFor } from '../reveal/easedScroll';
import type { OutlineTree } from './tree';

/** Where the reader is: a board, a column, a card, and the source offset inside the card. */
export interface OutlinePosition {
  boardId: string;
  columnId?: string;
  itemId?: string;
  offset?: number | null;
}

export const HOLD_MS = 700;
/** A scroll over this share of the scroll area's height ends the hold at once. */
export const HOLD_RELEASE_SHARE = 0.75;

/** The row key for the position: the card's heading at or before the offset (else its first
 *  heading), else the card or group, its column or its board. */
export function positionKey(position: OutlinePosition | null, tree: OutlineTree): string | null {
  if (!position) return null;
  const { byItem, byKey } = tree.index;
  if (position.itemId) {
    const entries = byItem.get(position.itemId) ?? [];
    const headings = entries.filter((n) => n.kind === 'heading' || n.kind === 'storyGroup');
    if (headings.length > 0 && position.offset !== undefined && position.offset !== null) {
      const offset = position.offset;
      return ([...headings].reverse().find((n) => (n.start ?? 0) <= offset) ?? headings[0]!).key;
    }
    for (const key of [`c:${position.itemId}`, `g:${position.itemId}`]) if (byKey.has(key)) return key;
  }
  if (position.columnId && byKey.has(`k:${position.columnId}`)) return `k:${position.columnId}`;
  return byKey.has(`b:${position.boardId}`) ? `b:${position.boardId}` : null;
}

export function scrollReleasesHold(from: number, to: number, height: number): boolean {
  return Math.abs(to - from) > HOLD_RELEASE_SHARE * height;
}

/**
 * Holds the position on a chosen entry for a moment after a navigation, so the row does not jump
 * about while the view scrolls to it. A long scroll of the reader's own, or a change of the
 * document (`refreshKey`), lets go earlier.
 */
export function usePositionHold(refreshKey: unknown): { held: string | null; start: (key: string) => void } {
  const [held, setHeld] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const release = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    setHeld(null);
  };
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const lastKey = useRef(refreshKey);
  useEffect(() => {
    if (lastKey.current === refreshKey) return;
    lastKey.current = refreshKey;
    release();
  }, [refreshKey]);
  useEffect(() => {
    if (held === null) return;
    // Each area's place is taken when it first scrolls; a scroll the program animates (the
    // navigation's own) moves that place along.
    const from = new Map<HTMLElement, number>();
    const onScroll = (event: Event) => {
      const el = event.target instanceof HTMLElement ? event.target : document.scrollingElement instanceof HTMLElement ? document.scrollingElement : null;
      if (!el) return;
      const start = from.get(el);
      if (start === undefined || scrollerFor(el).animating) {
        from.set(el, el.scrollTop);
        return;
      }
      if (scrollReleasesHold(start, el.scrollTop, el.clientHeight)) release();
    };
    window.addEventListener('scroll', onScroll, true);
    return () => window.removeEventListener('scroll', onScroll, true);
  }, [held]);
  const start = (key: string) => {
    if (timer.current) clearTimeout(timer.current);
    setHeld(key);
    timer.current = setTimeout(() => {
      timer.current = null;
      setHeld(null);
    }, HOLD_MS);
  };
  return { held, start };
}
