import { describe, expect, it } from 'vitest';
import { afterDiscard, afterSave, decideExit, finishStep, type ExitKind, type ExitSituation, type ExitStep } from './decisions';

const editable: ExitSituation = {
  busy: false,
  primarySurfaceOpen: false,
  hasDocument: true,
  revisionKnown: true,
  inlineEditOpen: false,
  readOnly: false,
  dirty: false,
  fileOpen: true,
  conflict: false,
};

describe('what a window does on close and quit', () => {
  it.each<{ name: string; kind: ExitKind; state: Partial<ExitSituation>; step: ExitStep }>([
    { name: 'already in an exit flow', kind: 'quit', state: { busy: true, dirty: true }, step: { step: 'ignore' } },
    { name: 'close with a surface open closes the surface', kind: 'close', state: { primarySurfaceOpen: true, dirty: true }, step: { step: 'closeSurface' } },
    { name: 'quit with a surface open still asks', kind: 'quit', state: { primarySurfaceOpen: true, dirty: true }, step: { step: 'askExit', readOnly: false } },
    { name: 'welcome screen', kind: 'close', state: { hasDocument: false }, step: { step: 'finish' } },
    { name: 'no known revision', kind: 'quit', state: { revisionKnown: false, dirty: true }, step: { step: 'finish' } },
    { name: 'inline edit open on quit', kind: 'quit', state: { inlineEditOpen: true }, step: { step: 'refuse', toastKey: 'app.toasts.finishInlineEditQuit' } },
    { name: 'inline edit open on close', kind: 'close', state: { inlineEditOpen: true }, step: { step: 'refuse', toastKey: 'app.toasts.finishInlineEditClose' } },
    { name: 'read-only and dirty asks about a copy', kind: 'quit', state: { readOnly: true, dirty: true, fileOpen: false }, step: { step: 'askExit', readOnly: true } },
    { name: 'read-only and clean finishes', kind: 'quit', state: { readOnly: true, fileOpen: false }, step: { step: 'finish' } },
    { name: 'not opened for editing finishes', kind: 'close', state: { fileOpen: false, dirty: true }, step: { step: 'finish' } },
    { name: 'clean conflict only clears the marker', kind: 'quit', state: { conflict: true }, step: { step: 'discardAndFinish' } },
    { name: 'dirty conflict must be resolved first (quit)', kind: 'quit', state: { conflict: true, dirty: true }, step: { step: 'refuse', toastKey: 'app.toasts.resolveConflictBeforeQuit' } },
    { name: 'dirty conflict must be resolved first (close)', kind: 'close', state: { conflict: true, dirty: true }, step: { step: 'refuse', toastKey: 'app.toasts.resolveConflictBeforeClose' } },
    { name: 'dirty asks', kind: 'close', state: { dirty: true }, step: { step: 'askExit', readOnly: false } },
    { name: 'clean and editable saves and finishes', kind: 'quit', state: {}, step: { step: 'saveAndFinish' } },
  ])('$name', ({ kind, state, step }) => {
    expect(decideExit(kind, { ...editable, ...state })).toEqual(step);
  });

  it.each([
    { name: 'saved', answer: { status: 'released' as const }, clean: false, changed: false, next: { step: 'finish' } },
    { name: 'saved, but edited meanwhile', answer: { status: 'released' as const }, clean: false, changed: true, next: { step: 'editedDuringSave' } },
    { name: 'backup failed', answer: { status: 'backupFailed' as const, message: 'disk full' }, clean: false, changed: false, next: { step: 'stop', toastKey: 'app.toasts.backupSaveBlocked', message: 'disk full' } },
    { name: 'conflict while clean', answer: { status: 'conflict' as const }, clean: true, changed: false, next: { step: 'finish' } },
    { name: 'conflict while dirty', answer: { status: 'conflict' as const }, clean: false, changed: false, next: { step: 'stop', toastKey: 'app.toasts.resolveConflictBeforeQuit' } },
    { name: 'error while clean', answer: { status: 'failed' as const, message: 'x' }, clean: true, changed: false, next: { step: 'finish' } },
    { name: 'error while dirty', answer: { status: 'failed' as const, message: 'gone' }, clean: false, changed: false, next: { step: 'stop', toastKey: 'app.toasts.quitFailed', message: 'gone' } },
  ])('after saving on quit: $name', ({ answer, clean, changed, next }) => {
    expect(afterSave('quit', answer, clean, changed)).toEqual(next);
  });

  it('discarding stops only for a failed backup', () => {
    expect(afterDiscard({ status: 'backupFailed', message: 'm' })).toEqual({ step: 'stop', toastKey: 'app.toasts.backupSaveBlocked', message: 'm' });
    expect(afterDiscard({ status: 'failed', message: 'm' })).toEqual({ step: 'finish' });
    expect(afterDiscard({ status: 'conflict' })).toEqual({ step: 'finish' });
  });

  it.each([
    ['quit', 'doc-1', true, 'quit'],
    ['close', 'doc-1', true, 'closeWindow'],
    ['close', 'main', true, 'returnHome'],
    ['close', 'main', false, 'quit'],
  ] as const)('finishing a %s in %s (document: %s) ends with %s', (kind, label, hasDocument, step) => {
    expect(finishStep(kind, label, hasDocument)).toBe(step);
  });
});
