// A modal dialog on Radix's dialog primitive: the page behind it inert and still, focus kept
// inside, Escape to close, the marked element focused first and focus given back after.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { focusOrigin } from './focusReturn';
import { focusableWithin, isTextField } from './textFields';
import './ui.css';

export interface DialogProps {
  title: string;
  onClose: () => void;
  children?: ReactNode;
  footer?: ReactNode;
  /** 'alertdialog' for questions that need an answer. */
  role?: 'dialog' | 'alertdialog';
  description?: string;
  className?: string;
  /** Escape inside a text field belongs to the field unless this is set. */
  escapeFromFields?: boolean;
  /** Presses that start and end on the backdrop close the dialog. */
  closeOnBackdrop?: boolean;
  /** Enter, outside text fields, runs this instead of the focused button. */
  onEnter?: () => void;
  /** Ids for the title and description, for callers that name them. */
  titleId?: string;
  descriptionId?: string;
}

/** Focuses the element marked for initial focus, else the first focusable one, else the dialog. */
export function focusInitial(root: HTMLElement): void {
  const marked = root.querySelector<HTMLElement>('[data-initial-focus]');
  (marked ?? focusableWithin(root)[0] ?? root).focus();
}

/** What focus goes back to when a dialog opened now closes: a dialog opened from a menu
 *  returns to the menu's card or control. */
export function useFocusOrigin(): Element | null {
  return useState(() => (typeof document === 'undefined' ? null : focusOrigin(document.activeElement)))[0];
}

/** Gives focus back to where it was, unless something else has taken it meanwhile. */
export function returnFocus(previous: Element | null): void {
  const active = document.activeElement;
  if (active && active !== document.body && active.isConnected) return;
  if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
}

export function Dialog(props: DialogProps) {
  const { onClose } = props;
  const previous = useFocusOrigin();
  const pressStartedOnBackdrop = useRef(false);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Enter' && props.onEnter && !isTextField(event.target)) {
      event.preventDefault();
      event.stopPropagation();
      props.onEnter();
    }
  };

  const onEscapeKeyDown = (event: globalThis.KeyboardEvent) => {
    if (event.isComposing || (isTextField(event.target) && !props.escapeFromFields)) {
      event.preventDefault();
      return;
    }
    // Handled here, so the Escape does not also reach the board behind the dialog.
    event.preventDefault();
    event.stopPropagation();
    onClose();
  };

  return (
    <RadixDialog.Root open onOpenChange={(open) => (open ? undefined : onClose())}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay
          className="tm-dialog-backdrop"
          onPointerDown={(e) => (pressStartedOnBackdrop.current = e.target === e.currentTarget)}
          onPointerUp={(e) => {
            if (props.closeOnBackdrop && pressStartedOnBackdrop.current && e.target === e.currentTarget) onClose();
            pressStartedOnBackdrop.current = false;
          }}
        >
          <RadixDialog.Content
            role={props.role ?? 'dialog'}
            aria-modal="true"
            className={['tm-dialog', props.className ?? ''].filter(Boolean).join(' ')}
            onOpenAutoFocus={(event) => {
              event.preventDefault();
              focusInitial(event.currentTarget as HTMLElement);
            }}
            onCloseAutoFocus={(event) => {
              event.preventDefault();
              returnFocus(previous);
            }}
            onEscapeKeyDown={onEscapeKeyDown}
            // Only the backdrop closes the dialog, and only when asked to: presses in menus and
            // other layers above it are not answers.
            onPointerDownOutside={(e) => e.preventDefault()}
            onInteractOutside={(e) => e.preventDefault()}
            onKeyDown={onKeyDown}
          >
            <RadixDialog.Title id={props.titleId} className="tm-dialog-title">
              {props.title}
            </RadixDialog.Title>
            {props.description ? (
              <RadixDialog.Description id={props.descriptionId} className="tm-dialog-description">
                {props.description}
              </RadixDialog.Description>
            ) : null}
            {props.children}
            {props.footer ? <div className="tm-dialog-footer">{props.footer}</div> : null}
          </RadixDialog.Content>
        </RadixDialog.Overlay>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

export interface ConfirmDialogProps {
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel: string;
  destructive?: boolean;
  /** Enter answers with the confirming choice wherever focus is in the dialog. */
  confirmOnEnter?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A question with two answers; the safe answer has focus first. */
export function ConfirmDialog(props: ConfirmDialogProps) {
  return (
    <Dialog
      role="alertdialog"
      title={props.title}
      description={props.message}
      onClose={props.onCancel}
      onEnter={props.confirmOnEnter ? props.onConfirm : undefined}
      footer={
        <>
          <button type="button" className="tm-button" data-initial-focus="" onClick={props.onCancel}>
            {props.cancelLabel}
          </button>
          <button
            type="button"
            className={props.destructive ? 'tm-button tm-button-destructive' : 'tm-button tm-button-primary'}
            onClick={props.onConfirm}
          >
            {props.confirmLabel}
          </button>
        </>
      }
    />
  );
}
