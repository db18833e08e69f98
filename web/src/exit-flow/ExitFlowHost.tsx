// Runs the window's exit flow on close requests and quits, and shows its unsaved-work question.
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { emit, listen } from '../bridge';
import { currentWindowLabel, listWindowLabels } from '../bridge/windows';
import { useDocumentSession } from '../document-state';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { Dialog } from '../ui';
import { ExitFlow, type ExitFlowDeps } from './exitFlow';
import { createQuitCoordinator, isWorkspaceWindow, QUIT_REQUEST_EVENT } from './quitCoordinator';
import { isInlineEditOpen } from './inlineEdits';
import { sessionExitOverBridge } from './sessionExitBridge';

export const CLOSE_REQUESTED_EVENT = 'window:close-requested';
export const NATIVE_QUIT_EVENT = 'native-quit';

export interface ExitFlowHostProps {
  windowLabel?: string;
  closePrimarySurface?: () => boolean;
  returnHome?: () => void;
}

export function ExitFlowHost(props: ExitFlowHostProps) {
  const session = useDocumentSession();
  const surfaces = useSurfaces();
  const label = props.windowLabel ?? currentWindowLabel();
  const [options] = useState(() => ({ closePrimarySurface: props.closePrimarySurface, returnHome: props.returnHome }));
  // A close with a surface open inside the window only closes that surface.
  options.closePrimarySurface =
    props.closePrimarySurface ??
    (() => {
      if (!surfaces.primarySurface) return false;
      surfaces.closeSurface();
      return true;
    });
  options.returnHome = props.returnHome;

  const flow = useMemo(() => {
    let created: ExitFlow | null = null;
    const coordinator = createQuitCoordinator(label, () => void created?.abandoned());
    const deps: ExitFlowDeps = {
      session,
      windowLabel: label,
      isInlineEditOpen,
      closePrimarySurface: () => options.closePrimarySurface?.() ?? false,
      returnHome: () => (options.returnHome ? options.returnHome() : session.dispatch({ type: 'RETURN_HOME' })),
      coordinator,
      requestQuitEverywhere: () => emit(QUIT_REQUEST_EVENT, { from: label }),
      hasOtherWorkspaceWindows: async () => (await listWindowLabels()).some((l) => l !== label && isWorkspaceWindow(l)),
      sessionExit: sessionExitOverBridge(session, label),
    };
    created = new ExitFlow(deps);
    return { flow: created, coordinator };
  }, [session, label, options]);

  useEffect(() => {
    const { flow: exit, coordinator } = flow;
    coordinator.start();
    exit.start();
    const stops = [
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (payload) => {
        if (payload && typeof payload.label === 'string' && payload.label !== label) return;
        void exit.request('close');
      }),
      listen(NATIVE_QUIT_EVENT, () => void exit.request('quit')),
      listen<{ from?: unknown } | null>(QUIT_REQUEST_EVENT, (payload, source) => {
        const from = payload && typeof payload.from === 'string' ? payload.from : source;
        if (from !== label) void exit.request('quit');
      }),
    ];
    return () => {
      for (const stop of stops) stop();
      coordinator.dispose();
      exit.dispose();
    };
  }, [flow, label]);

  return (
    <>
      <ExitDialog flow={flow.flow} />
      <SessionExitDialog flow={flow.flow} />
    </>
  );
}

/** The session question: shown by the one window that holds the lease. */
export function SessionExitDialog({ flow }: { flow: ExitFlow }) {
  const { t } = useTranslation();
  const kind = useStore(flow.sessionView, (v) => v.dialog);
  const prompt = flow.sessionPrompt;
  if (!kind || !prompt) return null;
  return (
    <Dialog
      role="alertdialog"
      className="session-exit-dialog"
      title={t('session.confirmTitle')}
      description={t('session.confirmMessage')}
      onClose={() => void prompt.cancel()}
      footer={
        <>
          <button type="button" className="tm-button" onClick={() => void prompt.cancel()}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button" onClick={() => void prompt.discard()}>
            {t('session.discardChanges')}
          </button>
          <button type="button" className="tm-button" onClick={() => void prompt.saveAs()}>
            {t('session.saveAs')}
          </button>
          <button type="button" className="tm-button tm-button-primary" data-initial-focus="" onClick={() => void prompt.quickSave()}>
            {t('session.quickSave')}
          </button>
        </>
      }
    />
  );
}

export function ExitDialog({ flow }: { flow: ExitFlow }) {
  const { t } = useTranslation();
  const dialog = useStore(flow.view, (v) => v.dialog);
  if (!dialog) return null;
  const quit = dialog.kind === 'quit';
  const message = dialog.readOnly
    ? t('app.confirm.saveReadOnlyCopyBeforeExit')
    : t(quit ? 'app.confirm.saveBeforeQuit' : 'app.confirm.saveBeforeClose');
  const primary = dialog.readOnly
    ? t('app.confirm.saveCopyAndClose')
    : t(quit ? 'app.confirm.saveAndQuit' : 'app.confirm.saveAndClose');
  return (
    <Dialog
      role="alertdialog"
      title={t(quit ? 'app.confirm.quitTitle' : 'app.confirm.closeTitle')}
      description={message}
      onClose={() => flow.cancel()}
      footer={
        <>
          <button type="button" className="tm-button" onClick={() => flow.cancel()}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button" onClick={() => void flow.dontSave()}>
            {t('app.confirm.dontSave')}
          </button>
          <button type="button" className="tm-button tm-button-primary" data-initial-focus="" onClick={() => void flow.save()}>
            {primary}
          </button>
        </>
      }
    />
  );
}
