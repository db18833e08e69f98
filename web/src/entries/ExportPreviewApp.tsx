// The export preview window: the payload its opener left in local storage, paged for print.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { invoke } from '../bridge';
import { ExportPreviewSurface } from '../export/preview/ExportPreviewSurface';
import { readExportPreviewPayload } from '../export/preview/payloadStore';

function closeWindow(): void {
  invoke('close_window', {}).catch(() => window.close());
}

export default function ExportPreviewApp() {
  const { t } = useTranslation();
  // Read once: the window keeps the pages it opened with.
  const payload = useMemo(() => readExportPreviewPayload(new URLSearchParams(window.location.search).get('payloadId')), []);
  if (!payload) {
    return (
      <div className="export-preview-shell is-window">
        <header className="export-preview-chrome">
          <h1 className="export-preview-title">{t('export.preview.title')}</h1>
          <button type="button" className="tm-button" onClick={closeWindow}>
            {t('export.preview.close')}
          </button>
        </header>
        <p className="export-preview-empty">{t('export.preview.missing')}</p>
      </div>
    );
  }
  return <ExportPreviewSurface payload={payload} presentation="window" onClose={closeWindow} />;
}
