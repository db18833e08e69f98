// The one modal layer, on Radix's dialog primitive: while it is open the page behind it is
// hidden from assistive technology, takes no pointer presses and does not scroll; Tab and
// Shift+Tab go round inside it; Escape closes it; the element marked for initial focus (or the
// first focusable one) takes focus, and focus goes back to where it was when it closes.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { focusOrigin } from './focusReturn';
import { focusableWithin, isTextField } from './textFields';

export const DialogTitle = RadixDialog.Title;
export const DialogDescription = RadixDialog.Description;

export interface ModalSurfaceProps {
  onClose: () => void;
  children?: ReactNode;
  role?: 'dialog' | 'alertdialog';
  className?: string;
  style?: CSSProperties;
  /** The dimmed backdrop's class; without one the layer has no backdrop of its own. */
  overlayClassName?: string;
  /** Presses that start and end on the backdrop close the layer. */
  closeOnBackdrop?: boolean;
  /** Escape inside a text field belongs to the field unless this is set. */
  escapeFromFields?: boolean;
  /** Takes every Escape (fields included) in place of closing. */
  onEscape?: () => void;
  'aria-label'?: string;
  /** The id of the title that names the layer, when the title carries an id of its own. */
  labelledBy?: string;
  onKeyDown?: (event: KeyboardEvent<HTMLDivElement>) => void;
  onClick?: (event: MouseEvent<HTMLDivElement>) => void;
}

/** Focuses the element marked for initial focus, else the first focusable one, else the layer. */
export function focusInitial(root: HTMLElement): void {
  const marked = root.querySelector<HTMLElement>('[data-initial-focus], [autofocus]');
  (marked ?? focusableWithin(root)[0] ?? root).focus();
}

/** Gives focus back to where it was, unless something else has taken it meanwhile. */
export function returnFocus(previous: Element | null): void {
  const active = document.activeElement;
  if (active && active !== document.body && active.isConnected) return;
  if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
}

export function ModalSurface(props: ModalSurfaceProps) {
  const { onClose } = props;
  // A layer opened from a menu entry gives focus back to the menu's card or control.
  const [previous] = useState(() => (typeof document === 'undefined' ? null : focusOrigin(document.activeElement)));
  const pressStartedOnBackdrop = useRef(false);

  const onEscapeKeyDown = (event: globalThis.KeyboardEvent) => {
    event.preventDefault();
    if (event.isComposing) return;
    if (props.onEscape) {
      event.stopPropagation();
      props.onEscape();
      return;
    }
    if (isTextField(event.target) && !props.escapeFromFields) return;
    // Handled here, so the Escape does not also reach the page behind.
    event.stopPropagation();
    onClose();
  };

  const content = (
    <RadixDialog.Content
      role={props.role ?? 'dialog'}
      aria-modal="true"
      aria-label={props['aria-label']}
      {...(props.labelledBy ? { 'aria-labelledby': props.labelledBy } : {})}
      // Radix links its description itself; layers without one have none.
      aria-describedby={undefined}
      className={props.className}
      style={props.style}
      onOpenAutoFocus={(event) => {
        event.preventDefault();
        focusInitial(event.currentTarget as HTMLElement);
      }}
      onCloseAutoFocus={(event) => {
        event.preventDefault();
        returnFocus(previous);
      }}
      onEscapeKeyDown={onEscapeKeyDown}
      // Only the backdrop closes the layer, and only when asked to: presses in menus and other
      // layers above it are not answers.
      onPointerDownOutside={(event) => event.preventDefault()}
      onInteractOutside={(event) => event.preventDefault()}
      onKeyDown={props.onKeyDown}
      onClick={props.onClick}
    >
      {props.children}
    </RadixDialog.Content>
  );

  return (
    <RadixDialog.Root open onOpenChange={(open) => (open ? undefined : onClose())}>
      <RadixDialog.Portal>
        {props.overlayClassName ? (
          <RadixDialog.Overlay
            className={props.overlayClassName}
            onPointerDown={(e) => (pressStartedOnBackdrop.current = e.target === e.currentTarget)}
            onPointerUp={(e) => {
              if (props.closeOnBackdrop && pressStartedOnBackdrop.current && e.target === e.currentTarget) onClose();
              pressStartedOnBackdrop.current = false;
            }}
          >
            {content}
          </RadixDialog.Overlay>
        ) : (
          content
        )}
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
