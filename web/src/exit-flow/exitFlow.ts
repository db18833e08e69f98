// The exit flow of one workspace window: on a close request or a quit it asks about unsaved work,
// lets go of the document's open marker, flushes the story map and then closes or quits.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { errorMessage, invoke } from '../bridge';
import { releaseOpenMarker, saveReadOnlyCopyOfWindow, type DocumentSession, type DocumentWindowState } from '../document-state';
import { translate } from '../i18n';
import { bringWindowToFront } from '../windows';
import { afterDiscard, afterSave, decideExit, finishStep, type AfterRelease, type ExitKind, type ExitSituation } from './decisions';
import type { QuitCoordinator } from './quitCoordinator';
import { reclaimOpenMarker } from './reclaim';
import { flushStoryMapWrites } from './storyMapFlush';
import { SessionExitPrompt, type SessionExitDeps } from './sessionExit';

export interface ExitDialogState {
  kind: ExitKind;
  readOnly: boolean;
}

export interface ExitFlowView {
  busy: boolean;
  dialog: ExitDialogState | null;
}

export interface ExitFlowDeps {
  session: DocumentSession;
  windowLabel: string;
  isInlineEditOpen: () => boolean;
  /** Closes an in-window primary surface when one is open; false when none was. */
  closePrimarySurface?: () => boolean;
  /** The workspace's way home (the main window's welcome screen). */
  returnHome?: () => void;
  closeWindow?: () => Promise<unknown>;
  raiseWindow?: (label: string) => Promise<unknown>;
  coordinator?: QuitCoordinator;
  /** Asks every other workspace window to run its quit flow too. */
  requestQuitEverywhere?: () => Promise<unknown>;
  /** Whether other workspace windows are open (which a quit from the welcome screen must ask). */
  hasOtherWorkspaceWindows?: () => Promise<boolean>;
  /** The session's question at exit; without it no session is asked about. */
  sessionExit?: Omit<SessionExitDeps, 'label'>;
}

function situationOf(state: DocumentWindowState, busy: boolean, deps: ExitFlowDeps, primaryOpen: boolean): ExitSituation {
  return {
    busy,
    primarySurfaceOpen: primaryOpen,
    hasDocument: state.documentHandle !== null,
    revisionKnown: state.fileRevision !== null,
    inlineEditOpen: deps.isInlineEditOpen(),
    readOnly: state.readOnly,
    dirty: state.isDirty,
    fileOpen: state.fileOpen,
    conflict: state.fileConflict !== null,
  };
}

export class ExitFlow {
  readonly view: StoreApi<ExitFlowView> = createStore<ExitFlowView>()(() => ({ busy: false, dialog: null }));
  /** The session dialog, open in the window that holds the lease. */
  readonly sessionView: StoreApi<{ dialog: ExitKind | null }> = createStore<{ dialog: ExitKind | null }>()(() => ({ dialog: null }));
  readonly sessionPrompt: SessionExitPrompt | null;
  private kind: ExitKind = 'close';

  constructor(private readonly deps: ExitFlowDeps) {
    this.sessionPrompt = deps.sessionExit
      ? new SessionExitPrompt(
          { ...deps.sessionExit, label: deps.windowLabel },
          {
            proceed: (kind) => {
              if (kind === 'quit' && this.kind !== 'quit') this.deps.coordinator?.begin();
              this.kind = kind;
              void this.saveAndFinish();
            },
            stop: () => this.endBusy(),
            showDialog: (kind) => this.sessionView.setState({ dialog: kind }),
            isBusy: () => this.view.getState().busy,
          },
        )
      : null;
  }

  /** Starts following the session answers of other windows. */
  start(): void {
    this.sessionPrompt?.start();
  }

  dispose(): void {
    this.sessionPrompt?.dispose();
  }

  private get session(): DocumentSession {
    return this.deps.session;
  }

  private setBusy(busy: boolean): void {
    this.view.setState({ busy });
  }

  /** Ends the flow without finishing: the writer can try again. */
  private endBusy(): void {
    this.view.setState({ busy: false, dialog: null });
    this.sessionView.setState({ dialog: null });
    if (this.kind === 'quit') this.deps.coordinator?.stop();
  }

  private toast(key: string, message?: string): void {
    this.session.notify(translate(key, message === undefined ? undefined : { message }));
  }

  /** Runs the flow for a close request or a quit. Answers once the flow has settled or paused. */
  async request(kind: ExitKind): Promise<void> {
    const state = this.session.getState();
    const busy = this.view.getState().busy;
    // Only a close looks at an open surface: closing that surface is all a close then does.
    const decision = decideExit(kind, situationOf(state, busy, this.deps, false));
    if (decision.step === 'ignore') return;
    if (kind === 'close' && this.deps.closePrimarySurface?.()) return;
    this.kind = kind;
    this.setBusy(true);
    if (kind === 'quit') this.deps.coordinator?.begin();
    switch (decision.step) {
      case 'finish':
        return this.finish();
      case 'refuse':
        this.toast(decision.toastKey);
        return this.endBusy();
      case 'askExit':
        this.session.cancelPendingAutoSave();
        void (this.deps.raiseWindow ?? bringWindowToFront)(this.deps.windowLabel).catch(() => undefined);
        this.view.setState({ dialog: { kind, readOnly: decision.readOnly } });
        return;
      case 'discardAndFinish':
        return this.discardAndFinish();
      case 'saveAndFinish':
        // A session whose windows changed is asked about first, by one window only.
        if (this.sessionPrompt && (await this.sessionPrompt.check(kind)) !== 'proceed') return;
        return this.saveAndFinish();
      case 'closeSurface':
        return this.endBusy();
    }
  }

  // The exit dialog's answers

  cancel(): void {
    this.endBusy();
  }

  async dontSave(): Promise<void> {
    this.view.setState({ dialog: null });
    await this.discardAndFinish();
  }

  async save(): Promise<void> {
    const readOnly = this.view.getState().dialog?.readOnly ?? this.session.getState().readOnly;
    this.view.setState({ dialog: null });
    if (readOnly) await this.saveCopyAndFinish();
    else await this.saveAndFinish();
  }

  private async follow(next: AfterRelease): Promise<void> {
    if (next.step === 'finish') return this.finish();
    if (next.step === 'editedDuringSave') {
      this.toast('app.toasts.editedDuringSave');
      return this.endBusy();
    }
    this.toast(next.toastKey, next.message);
    this.endBusy();
  }

  private editable(state: DocumentWindowState): boolean {
    return state.documentHandle !== null && state.fileRevision !== null && !state.readOnly && state.fileOpen;
  }

  async saveAndFinish(): Promise<void> {
    const before = this.session.getState();
    if (!this.editable(before)) return this.finish();
    const clean = !before.isDirty;
    const answer = await releaseOpenMarker(this.session, { save: true });
    const after = this.session.getState();
    const changedMeanwhile =
      after.documentHandle !== before.documentHandle ||
      after.boards !== before.boards ||
      after.settings !== before.settings ||
      this.deps.isInlineEditOpen();
    return this.follow(afterSave(this.kind, answer, clean && !after.isDirty, changedMeanwhile));
  }

  async discardAndFinish(): Promise<void> {
    const state = this.session.getState();
    if (!this.editable(state)) return this.saveAndFinish();
    const answer = await releaseOpenMarker(this.session);
    return this.follow(afterDiscard(answer));
  }

  async saveCopyAndFinish(): Promise<void> {
    try {
      const copy = await saveReadOnlyCopyOfWindow(this.session);
      if (!copy) return this.endBusy();
      return this.finish();
    } catch (error) {
      this.toast(this.kind === 'quit' ? 'app.toasts.quitFailed' : 'app.toasts.closeFailed', errorMessage(error));
      this.endBusy();
    }
  }

  private async finish(): Promise<void> {
    const state = this.session.getState();
    if (state.documentHandle) {
      try {
        await flushStoryMapWrites(state.documentHandle);
      } catch (error) {
        this.toast('app.toasts.storyMapFlushFailed', errorMessage(error));
        return this.endBusy();
      }
    }
    const step = finishStep(this.kind, this.deps.windowLabel, state.documentHandle !== null);
    if (step === 'returnHome') {
      this.deps.returnHome ? this.deps.returnHome() : this.session.dispatch({ type: 'RETURN_HOME' });
      return this.endBusy();
    }
    if (step === 'closeWindow') {
      try {
        await (this.deps.closeWindow ?? (() => invoke('close_window', {})))();
      } catch {
        this.endBusy();
      }
      return;
    }
    return this.quit();
  }

  private async quit(): Promise<void> {
    if (this.kind === 'close' && (await this.deps.hasOtherWorkspaceWindows?.().catch(() => false))) {
      // Closing the last view of the main window would end the other windows without asking them.
      this.kind = 'quit';
      this.deps.coordinator?.begin();
      await this.deps.requestQuitEverywhere?.().catch(() => undefined);
    }
    if (this.deps.coordinator) {
      this.deps.coordinator.finish();
      return;
    }
    try {
      await invoke('quit_app', {});
    } catch {
      this.endBusy();
    }
  }

  /** Another window called the quit off after this one had let go of its document. */
  async abandoned(): Promise<void> {
    this.view.setState({ busy: false, dialog: null });
    await reclaimOpenMarker(this.session);
  }
}
