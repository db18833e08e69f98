// One AI panel per document window: its store, the toggle key, the palette entries and the card
// services that open requests from card menus and editors.
import { useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { CardServicesProvider } from '../../cards';
import { useCommandContribution } from '../../command-palette/contributions';
import type { DocumentSession } from '../../document-state';
import { openSettings } from '../../settings/SettingsHost';
import { GenerationLockContext } from '../client/useGeneration';
import { useBatchPoller } from '../batch/useBatchPoller';
import { BatchJobsHost, openJobReview } from '../batch/BatchJobsHost';
import { openJobsDialog } from '../batch/jobsDialogState';
import { useTranslation } from 'react-i18next';
import { openForCards } from './entryPoints';
import { globalAiCommands, workspaceCommands } from './paletteCommands';
import { shouldToggle } from './shortcut';
import { createWorkspaceStore, WorkspaceStoreContext, type WorkspaceStore } from './workspaceStore';

export function AiWorkspaceProvider({ session, children }: { session: DocumentSession; children: ReactNode }) {
  const [store] = useState<WorkspaceStore>(() => createWorkspaceStore());
  const path = useStore(session.store, (s) => (s.documentHandle ? (s.documentHandle.kind === 'path' ? s.documentHandle.path : s.documentHandle.lastKnownPath) : null));
  const hasDocument = path !== null;
  const lock = useContext(GenerationLockContext);
  const running = useSyncExternalStore(lock.subscribe, () => lock.running) !== null;

  const { t } = useTranslation();
  useBatchPoller(hasDocument, (job) => openJobReview(job, store, session, t));

  // Another document: nothing of the earlier one's requests may apply to it.
  useEffect(() => store.reset(), [store, path]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!shouldToggle(event, session.store.getState().documentHandle !== null)) return;
      event.preventDefault();
      event.stopPropagation();
      store.toggle();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [store, session]);

  useCommandContribution('ai.workspace', (ctx) => workspaceCommands(store, ctx, running), hasDocument);
  useCommandContribution('ai.global', (ctx) => globalAiCommands(store, ctx.t, () => openSettings('ai')), hasDocument);
  useCommandContribution('ai.batch', (ctx) => [{ id: 'aiBatchJobs', section: 'settings', title: ctx.t('ai.batch.title'), isAvailable: () => true, run: openJobsDialog }], hasDocument);

  const services = useMemo(
    () => ({ runAiAction: (request: Parameters<typeof openForCards>[2]) => void openForCards(store, session.store.getState(), request) }),
    [store, session],
  );
  return (
    <WorkspaceStoreContext.Provider value={store}>
      <CardServicesProvider services={services}>{children}</CardServicesProvider>
      {hasDocument && <BatchJobsHost session={session} workspace={store} />}
    </WorkspaceStoreContext.Provider>
  );
}
