// The banners under the header: a file conflict with its three ways out, and a read-only window
// with its copy.
import { useTranslation } from 'react-i18next';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { overwriteOriginalFile, reloadFromDisk, saveConflictCopyAndOpen, saveReadOnlyCopyAndOpen, type Ask } from './headerFlows';

export function ConflictBanner({ state, session, ask }: { state: DocumentWindowState; session: DocumentSession; ask: Ask }) {
  const { t } = useTranslation();
  if (!state.fileConflict) return null;
  const external = state.fileConflict.kind === 'external-change';
  return (
    <div className="header-banner header-banner-conflict" role="alert">
      <strong>{t(external ? 'header.conflict.titleExternal' : 'header.conflict.titleSave')}</strong>
      <span>{t('header.conflict.description')}</span>
      <div className="header-banner-actions">
        <button type="button" className="tm-button" disabled={state.readOnly} onClick={() => void overwriteOriginalFile(session, ask)}>
          {t('header.conflict.overwriteOriginal')}
        </button>
        <button type="button" className="tm-button" onClick={() => void saveConflictCopyAndOpen(session)}>
          {t('header.conflict.saveAsCopy')}
        </button>
        <button type="button" className="tm-button" onClick={() => void reloadFromDisk(session, ask, true)}>
          {t('header.conflict.reloadFromDisk')}
        </button>
      </div>
    </div>
  );
}

export function ReadOnlyBanner({ state, session }: { state: DocumentWindowState; session: DocumentSession }) {
  const { t } = useTranslation();
  if (!state.readOnly || !state.documentHandle) return null;
  return (
    <div className="header-banner header-banner-read-only" role="status">
      <strong>{t('header.readOnlyBanner.title')}</strong>
      <span>{t('header.readOnlyBanner.description')}</span>
      <div className="header-banner-actions">
        <button type="button" className="tm-button" onClick={() => void saveReadOnlyCopyAndOpen(session)}>
          {t('header.readOnlyBanner.saveAsCopy')}
        </button>
      </div>
    </div>
  );
}
