// The preview of a compact card: a panel beside it while the pointer rests on it, or a centred
// dialog after a tap on touch devices. The panel is a Radix popover opened by the card's own
// hover timer; it never takes focus, and Escape or a press elsewhere closes it.
import * as Popover from '@radix-ui/react-popover';
import type { ReactNode, RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog, WINDOW_MARGIN } from '../ui';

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
  const title = t('itemCard.cardPosition', { position: props.position });

  if (props.kind === 'dialog') {
    return (
      <Dialog title={title} onClose={props.onClose} closeOnBackdrop className="item-card-preview-dialog">
        {props.children}
      </Dialog>
    );
  }
  return (
    <Popover.Root open onOpenChange={(open) => open || props.onClose()}>
      <Popover.Anchor virtualRef={props.anchor as RefObject<HTMLElement>} />
      <Popover.Portal>
        <Popover.Content
          asChild
          side="right"
          align="start"
          sideOffset={8}
          collisionPadding={WINDOW_MARGIN}
          onOpenAutoFocus={(event) => event.preventDefault()}
          onCloseAutoFocus={(event) => event.preventDefault()}
        >
          {/* A glance at the card, not a dialog: it keeps the role of a side note. */}
          <aside role="complementary" aria-label={title} className="item-card-preview">
            <div className="item-card-preview-title">{title}</div>
            {props.children}
          </aside>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
