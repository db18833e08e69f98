import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { setWindowTitle } from '../bridge/windows';
import type { DocumentSession } from '../document-state';
import { syncWindowMenuEntry } from '../windows';
import { windowTitle } from './title';

export function useWindowTitle(session: DocumentSession): void {
  const { t } = useTranslation();
  const handle = useStore(session.store, (s) => s.documentHandle);
  const boards = useStore(session.store, (s) => s.boards);
  const activeBoard = useStore(session.store, (s) => s.activeBoard);
  const title = windowTitle({ documentHandle: handle, boards, activeBoard }, t('common.appName'));
  useEffect(() => {
    document.title = title;
    // The Window menu lists windows by their titles: it follows each change.
    void setWindowTitle(title)
      .catch(() => undefined)
      .then(() => syncWindowMenuEntry());
  }, [title]);
}
