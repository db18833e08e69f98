// The question before opening a document whose file says it is open in another window or on
// another device. These texts are English only.
import { useEffect, useRef } from 'react';

export type OpenElsewhereChoice = 'cancel' | 'readOnly' | 'anyway';

export function OpenElsewhereDialog({ onChoose }: { onChoose: (choice: OpenElsewhereChoice) => void }) {
  const cancel = useRef<HTMLButtonElement>(null);
  useEffect(() => cancel.current?.focus(), []);
  return (
    <div className="welcome-dialog-backdrop">
      <div
        className="welcome-dialog"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="open-elsewhere-title"
        aria-describedby="open-elsewhere-text"
        onKeyDown={(event) => {
          if (event.key !== 'Escape') return;
          event.preventDefault();
          event.stopPropagation();
          onChoose('cancel');
        }}
      >
        <span className="welcome-dialog-icon" aria-hidden="true">
          ⚠
        </span>
        <h2 id="open-elsewhere-title">File May Be Open Elsewhere</h2>
        <p id="open-elsewhere-text">
          This file appears to be open on another device or in another session. Opening it simultaneously could cause
          sync conflicts.
        </p>
        <p className="welcome-dialog-muted">
          If you are sure it is not open elsewhere, this may be a stale lock from a previous session that did not close
          cleanly.
        </p>
        <div className="welcome-dialog-buttons">
          <button ref={cancel} type="button" onClick={() => onChoose('cancel')}>
            Cancel
          </button>
          <button type="button" onClick={() => onChoose('readOnly')}>
            Open Read-Only
          </button>
          <button type="button" className="is-primary" onClick={() => onChoose('anyway')}>
            Open Anyway
          </button>
        </div>
      </div>
    </div>
  );
}
