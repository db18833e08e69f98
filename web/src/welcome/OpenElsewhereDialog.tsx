// The question before opening a document whose file says it is open in another window or on
// another device. These texts are English only.
import { DialogDescription, DialogTitle, ModalSurface } from '../ui';

export type OpenElsewhereChoice = 'cancel' | 'readOnly' | 'anyway';

export function OpenElsewhereDialog({ onChoose }: { onChoose: (choice: OpenElsewhereChoice) => void }) {
  return (
    <ModalSurface role="alertdialog" overlayClassName="welcome-dialog-backdrop" className="welcome-dialog" onClose={() => onChoose('cancel')}>
      <span className="welcome-dialog-icon" aria-hidden="true">
        ⚠
      </span>
      <DialogTitle id="open-elsewhere-title">File May Be Open Elsewhere</DialogTitle>
      <DialogDescription id="open-elsewhere-text">
        This file appears to be open on another device or in another session. Opening it simultaneously could cause sync
        conflicts.
      </DialogDescription>
      <p className="welcome-dialog-muted">
        If you are sure it is not open elsewhere, this may be a stale lock from a previous session that did not close
        cleanly.
      </p>
      <div className="welcome-dialog-buttons">
        <button type="button" data-initial-focus="" onClick={() => onChoose('cancel')}>
          Cancel
        </button>
        <button type="button" onClick={() => onChoose('readOnly')}>
          Open Read-Only
        </button>
        <button type="button" className="is-primary" onClick={() => onChoose('anyway')}>
          Open Anyway
        </button>
      </div>
    </ModalSurface>
  );
}
