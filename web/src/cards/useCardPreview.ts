// When a compact card shows its preview: after the pointer rests on it, or after a quick tap
// on touch devices. Only one card shows a preview at a time.
import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { PREVIEW_SYNC, listenWindow, sendWindowEvent, type SyncDetail } from './cardEvents';
import { PEEK_PREVIEW_DELAY_MS, PREVIEW_DELAY_MS, TAP_PREVIEW_MS } from './CardPreview';

export type PreviewKind = 'panel' | 'dialog';

export interface CardPreviewControls {
  preview: PreviewKind | null;
  close: () => void;
  onMouseEnter: () => void;
  onMouseLeave: () => void;
  onPointerDown: (event: PointerEvent) => void;
  onPointerUp: (event: PointerEvent) => void;
}

/** `allowed`: the card is compact, not being edited and shows no menu. */
export function useCardPreview(itemId: string, allowed: boolean, peek: boolean, touchDevice: boolean): CardPreviewControls {
  const [preview, setPreview] = useState<PreviewKind | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const tapStart = useRef<number | null>(null);

  const stop = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => stop, []);
  useEffect(
    () =>
      listenWindow<SyncDetail>(PREVIEW_SYNC, (detail) => {
        if (detail?.ownerId !== itemId) setPreview(null);
      }),
    [itemId],
  );
  useEffect(() => {
    if (!allowed) {
      stop();
      setPreview(null);
    }
  }, [allowed]);

  const show = (kind: PreviewKind) => {
    sendWindowEvent(PREVIEW_SYNC, { ownerId: itemId } satisfies SyncDetail);
    setPreview(kind);
  };

  return {
    preview,
    close: () => setPreview(null),
    onMouseEnter: () => {
      if (!allowed || touchDevice) return;
      stop();
      timer.current = setTimeout(() => show('panel'), peek ? PEEK_PREVIEW_DELAY_MS : PREVIEW_DELAY_MS);
    },
    onMouseLeave: () => {
      stop();
      setPreview((p) => (p === 'panel' ? null : p));
    },
    onPointerDown: (event) => {
      tapStart.current = event.pointerType === 'touch' ? event.timeStamp : null;
    },
    onPointerUp: (event) => {
      const started = tapStart.current;
      tapStart.current = null;
      if (started !== null && allowed && event.timeStamp - started <= TAP_PREVIEW_MS) show('dialog');
    },
  };
}
