// A modal dialog: a dimmed backdrop, focus kept inside, Escape to close, focus given back after.
import { useEffect, useId, useLayoutEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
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
}

export function Dialog(props: DialogProps) {
  const { onClose } = props;
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const descriptionId = useId();
  const pressStartedOnBackdrop = useRef(false);

  useLayoutEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const root = panel.current;
    if (root) {
      const marked = root.querySelector<HTMLElement>('[data-initial-focus]');
      (marked ?? focusableWithin(root)[0] ?? root).focus();
    }
    return () => {
      if (previous?.isConnected) previous.focus();
    };
  }, []);

  useEffect(() => {
    const original = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    return () => {
      document.body.style.overflow = original;
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Enter' && props.onEnter && !isTextField(event.target)) {
      event.preventDefault();
      event.stopPropagation();
      props.onEnter();
      return;
    }
    if (event.key === 'Escape') {
      if (event.nativeEvent.isComposing) return;
      if (isTextField(event.target) && !props.escapeFromFields) return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
      return;
    }
    if (event.key !== 'Tab' || !panel.current) return;
    const list = focusableWithin(panel.current);
    if (list.length === 0) {
      event.preventDefault();
      return;
    }
    const first = list[0]!;
    const last = list[list.length - 1]!;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return createPortal(
    <div
      className="tm-dialog-backdrop"
      onPointerDown={(e) => (pressStartedOnBackdrop.current = e.target === e.currentTarget)}
      onPointerUp={(e) => {
        if (props.closeOnBackdrop && pressStartedOnBackdrop.current && e.target === e.currentTarget) onClose();
        pressStartedOnBackdrop.current = false;
      }}
    >
      <div
        ref={panel}
        role={props.role ?? 'dialog'}
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={props.description ? descriptionId : undefined}
        tabIndex={-1}
        className={['tm-dialog', props.className ?? ''].filter(Boolean).join(' ')}
        onKeyDown={onKeyDown}
      >
        <h2 id={titleId} className="tm-dialog-title">
          {props.title}
        </h2>
        {props.description ? (
          <p id={descriptionId} className="tm-dialog-description">
            {props.description}
          </p>
        ) : null}
        {props.children}
        {props.footer ? <div className="tm-dialog-footer">{props.footer}</div> : null}
      </div>
    </div>,
    document.body,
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
