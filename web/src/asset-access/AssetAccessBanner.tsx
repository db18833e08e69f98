// The bar above a document window's main area that says its assets need folder access, and the
// dialog that asks for the folder.
import { useTranslation } from 'react-i18next';
import { DialogDescription, DialogTitle, ModalSurface } from '../ui';
import type { ProjectAssetAccess } from './projectAccess';
import './assetAccess.css';

function PadlockIcon() {
  return (
    <svg className="asset-access-padlock" width="14" height="14" viewBox="0 0 16 16" aria-hidden="true" focusable="false">
      <path
        fill="currentColor"
        d="M8 1a3.5 3.5 0 0 0-3.5 3.5V7H4a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1h8a1 1 0 0 0 1-1V8a1 1 0 0 0-1-1h-.5V4.5A3.5 3.5 0 0 0 8 1Zm2 6H6V4.5a2 2 0 1 1 4 0V7Z"
      />
    </svg>
  );
}

export interface AssetAccessBannerProps {
  access: ProjectAssetAccess;
  documentFileName: string;
}

export function AssetAccessBanner({ access, documentFileName }: AssetAccessBannerProps) {
  const { t } = useTranslation();
  if (access.dialogOpen) {
    const folderName = access.expectedFolderName ?? documentFileName;
    return (
      <ModalSurface role="alertdialog" className="asset-access-dialog" onClose={access.hideDialog}>
        <DialogTitle id="asset-access-title">{t('assetAccess.dialogTitle')}</DialogTitle>
        <DialogDescription asChild id="asset-access-message">
          <div>
            <p>{t('assetAccess.dialogMessage', { fileName: documentFileName, folderName })}</p>
            {access.invalidSelection && <p className="asset-access-invalid">{t('assetAccess.dialogInvalidSelection')}</p>}
          </div>
        </DialogDescription>
        <div className="asset-access-actions">
          <button type="button" onClick={access.hideDialog}>
            {t('assetAccess.notNow')}
          </button>
          <button type="button" className="primary" data-initial-focus="" onClick={() => void access.chooseFolder()}>
            {t('assetAccess.choose')}
          </button>
        </div>
      </ModalSurface>
    );
  }
  if (access.state !== 'missing') return null;
  return (
    <div className="asset-access-banner" role="region" aria-label={t('assetAccess.bannerLabel')}>
      <PadlockIcon />
      <span className="asset-access-banner-text">{t('assetAccess.bannerLabel')}</span>
      <button type="button" onClick={access.showDialog}>
        {t('assetAccess.bannerAction')}
      </button>
    </div>
  );
}
