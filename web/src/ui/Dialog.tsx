// A dialog with a title, an optional description, its body and a row of answers, on the one
// modal layer.
import { type KeyboardEvent, type ReactNode } from 'react';
import { DialogDescription, DialogTitle, ModalSurface } from './ModalSurface';
import { isTextField } from './textFields';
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
  /** A fixed id for the title, which then names the dialog. */
  titleId?: string;
}

export function Dialog(props: DialogProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Enter' && props.onEnter && !isTextField(event.target)) {
      event.preventDefault();
      event.stopPropagation();
      props.onEnter();
    }
  };
  return (
    <ModalSurface
      role={props.role}
      onClose={props.onClose}
      overlayClassName="tm-dialog-backdrop"
      closeOnBackdrop={props.closeOnBackdrop}
      escapeFromFields={props.escapeFromFields}
      className={['tm-dialog', props.className ?? ''].filter(Boolean).join(' ')}
      onKeyDown={onKeyDown}
      labelledBy={props.titleId}
    >
      <DialogTitle className="tm-dialog-title" {...(props.titleId ? { id: props.titleId } : {})}>
        {props.title}
      </DialogTitle>
      {props.description ? <DialogDescription className="tm-dialog-description">{props.description}</DialogDescription> : null}
      {props.children}
      {props.footer ? <div className="tm-dialog-footer">{props.footer}</div> : null}
    </ModalSurface>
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
