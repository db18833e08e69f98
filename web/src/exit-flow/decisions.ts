// What a window does when it is asked to close or to quit, decided from its state alone.

export type ExitKind = 'close' | 'quit';

export interface ExitSituation {
  /** The window is already in an exit flow. */
  busy: boolean;
  /** An in-window primary surface (a viewer, play, composition) is showing. */
  primarySurfaceOpen: boolean;
  hasDocument: boolean;
  revisionKnown: boolean;
  inlineEditOpen: boolean;
  readOnly: boolean;
  dirty: boolean;
  /** The window holds the document open for editing (its open marker is set). */
  fileOpen: boolean;
  conflict: boolean;
}

export type ExitStep =
  | { step: 'ignore' }
  | { step: 'closeSurface' }
  | { step: 'finish' }
  /** Nothing happens: the writer is told why and may try again. */
  | { step: 'refuse'; toastKey: string }
  | { step: 'askExit'; readOnly: boolean }
  | { step: 'discardAndFinish' }
  | { step: 'saveAndFinish' };

const byKind = (kind: ExitKind, quit: string, close: string) => (kind === 'quit' ? quit : close);

export function decideExit(kind: ExitKind, s: ExitSituation): ExitStep {
  if (s.busy) return { step: 'ignore' };
  if (kind === 'close' && s.primarySurfaceOpen) return { step: 'closeSurface' };
  if (!s.hasDocument || !s.revisionKnown) return { step: 'finish' };
  if (s.inlineEditOpen) return { step: 'refuse', toastKey: byKind(kind, 'app.toasts.finishInlineEditQuit', 'app.toasts.finishInlineEditClose') };
  if (s.readOnly) return s.dirty ? { step: 'askExit', readOnly: true } : { step: 'finish' };
  if (!s.fileOpen) return { step: 'finish' };
  if (s.conflict) {
    if (!s.dirty) return { step: 'discardAndFinish' };
    return { step: 'refuse', toastKey: byKind(kind, 'app.toasts.resolveConflictBeforeQuit', 'app.toasts.resolveConflictBeforeClose') };
  }
  if (s.dirty) return { step: 'askExit', readOnly: false };
  return { step: 'saveAndFinish' };
}

/** What a finished release of the document's open marker leads to. */
export type ReleaseAnswer =
  | { status: 'released' }
  | { status: 'unchanged' }
  | { status: 'conflict' }
  | { status: 'backupFailed'; message: string }
  | { status: 'failed'; message: string };

export type AfterRelease =
  | { step: 'finish' }
  | { step: 'editedDuringSave' }
  | { step: 'stop'; toastKey: string; message?: string };

/** After save-and-finish wrote (or failed to write) the document. */
export function afterSave(kind: ExitKind, answer: ReleaseAnswer, clean: boolean, changedMeanwhile: boolean): AfterRelease {
  switch (answer.status) {
    case 'released':
    case 'unchanged':
      return changedMeanwhile ? { step: 'editedDuringSave' } : { step: 'finish' };
    case 'backupFailed':
      return { step: 'stop', toastKey: 'app.toasts.backupSaveBlocked', message: answer.message };
    case 'conflict':
      if (clean) return { step: 'finish' };
      return { step: 'stop', toastKey: byKind(kind, 'app.toasts.resolveConflictBeforeQuit', 'app.toasts.resolveConflictBeforeClose') };
    case 'failed':
      if (clean) return { step: 'finish' };
      return { step: 'stop', toastKey: byKind(kind, 'app.toasts.quitFailed', 'app.toasts.closeFailed'), message: answer.message };
  }
}

/** After discard-and-finish cleared the marker of the file's own text. */
export function afterDiscard(answer: ReleaseAnswer): AfterRelease {
  if (answer.status === 'backupFailed') return { step: 'stop', toastKey: 'app.toasts.backupSaveBlocked', message: answer.message };
  return { step: 'finish' };
}

/** How a finished window ends: the main window keeps running on its welcome screen after a close. */
export type FinishStep = 'quit' | 'closeWindow' | 'returnHome';

export function finishStep(kind: ExitKind, windowLabel: string, hasDocument: boolean): FinishStep {
  if (kind === 'quit') return 'quit';
  if (windowLabel.startsWith('doc-')) return 'closeWindow';
  if (hasDocument) return 'returnHome';
  return 'quit';
}
