// The preview of a compact card: a panel beside it while the pointer rests on it, or a centred
// dialog after a tap on touch devices.
import { useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { Dialog, placePopover } from '../ui';

export const PREVIEW_DELAY_MS = 320;
export const PEEK_PREVIEW_DELAY_MS = 220;
export const TAP_PREVIEW_MS = 250;

export interface CardPreviewProps {
  kind: 'panel' | 'dialog';
  position: number;
  anchor: RefObject<HTMLElement | null>;
  onClose: () => void;
  children: ReactNode;
}

export function CardPreview(props: CardPreviewProps) {
  const { t } = useTranslation();
  const panel = useRef<HTMLElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number; maxHeight: number } | null>(null);
  const title = t('itemCard.cardPosition', { position: props.position });

  useLayoutEffect(() => {
    if (props.kind !== 'panel' || !props.anchor.current || !panel.current) return;
    const a = props.anchor.current.getBoundingClientRect();
    const b = panel.current.getBoundingClientRect();
    setPlace(
      placePopover({
        anchor: { left: a.left, top: a.top, width: a.width, height: a.height },
        size: { width: b.width, height: b.height },
        viewport: { width: window.innerWidth, height: window.innerHeight },
        placement: 'right-start',
        offset: 8,
      }),
    );
  }, [props.kind, props.anchor]);

  if (props.kind === 'dialog') {
    return (
      <Dialog title={title} onClose={props.onClose} closeOnBackdrop className="item-card-preview-dialog">
        {props.children}
      </Dialog>
    );
  }
  return createPortal(
    <aside
      ref={panel}
      aria-label={title}
      className="item-card-preview"
      style={place ? { left: place.left, top: place.top, maxHeight: place.maxHeight } : { visibility: 'hidden', left: 0, top: 0 }}
    >
      <div className="item-card-preview-title">{title}</div>
      {props.children}
    </aside>,
    document.body,
  );
}
