// The documents drawer of in-window mode: back, the current document, the session's documents
// and the recent files, each opened inside this window.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { errorMessage, type DocumentHandle } from '../bridge';
import { handleDisplayPath, handleFileName } from '../document-handle';
import { useDocumentSession } from '../document-state';
import { readRecentDocuments } from '../recent-documents';
import { DialogTitle, ModalSurface } from '../ui';
import { useDocumentNavigator } from './DocumentNavigator';
import { drawerRecentFiles } from './drawerEntries';
import { pickDocument } from './pickDocument';
import { showToast } from './toasts';

export function DocumentsDrawer() {
  const { t } = useTranslation();
  const navigator = useDocumentNavigator();
  const session = useDocumentSession();
  const current = useStore(session.store, (s) => s.documentHandle);
  const readOnly = useStore(session.store, (s) => s.readOnly);
  const [recent, setRecent] = useState<DocumentHandle[]>([]);
  const open = navigator.navigatesInternally && navigator.drawerOpen;

  useEffect(() => {
    if (!open) return;
    let live = true;
    readRecentDocuments().then(
      (list) => live && setRecent(list),
      () => live && setRecent([]),
    );
    return () => {
      live = false;
    };
  }, [open]);

  if (!open) return null;
  const close = () => navigator.setDrawerOpen(false);
  const run = async (action: () => Promise<boolean>) => {
    close();
    try {
      await action();
    } catch (error) {
      showToast(t('workspace.toasts.openFailed', { message: errorMessage(error) }));
    }
  };
  const sessionHandles = navigator.sessionDocuments.map((d) => d.handle);
  const recentFiles = drawerRecentFiles(recent, current, sessionHandles);

  return (
    <ModalSurface onClose={close} overlayClassName="drawer-backdrop" closeOnBackdrop className="documents-drawer" aria-label={t('workspace.title')}>
      <header className="drawer-header">
        <DialogTitle>{t('workspace.title')}</DialogTitle>
        <button type="button" onClick={close}>
          {t('common.close')}
        </button>
      </header>
      {navigator.canGoBack && navigator.backTarget && (
        <button type="button" className="drawer-entry" onClick={() => void run(navigator.goBack)}>
          {t('workspace.backTo', { name: handleFileName(navigator.backTarget.handle) })}
        </button>
      )}
      <section aria-label={t('workspace.currentDocument')}>
        <h3>{t('workspace.currentDocument')}</h3>
        <p className="drawer-current">
          {current ? handleFileName(current) : t('workspace.noDocument')}
          {current && readOnly && <span className="drawer-badge">{t('workspace.readOnlyBadge')}</span>}
        </p>
      </section>
      {recentFiles.length > 0 && (
        <section aria-label={t('workspace.recentSection')}>
          <h3>{t('workspace.recentSection')}</h3>
          <ul className="drawer-list">
            {recentFiles.map((handle) => (
              <li key={handleDisplayPath(handle)}>
                <button type="button" className="drawer-entry" onClick={() => void run(() => navigator.openDocument(handle))}>
                  <span className="drawer-entry-name">{handleFileName(handle)}</span>
                  <span className="drawer-entry-path">{handleDisplayPath(handle)}</span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <button
        type="button"
        className="drawer-entry"
        onClick={() =>
          void run(async () => {
            const handle = await pickDocument();
            return handle ? navigator.openDocument(handle) : false;
          })
        }
      >
        {t('workspace.openAnother')}
      </button>
    </ModalSurface>
  );
}
