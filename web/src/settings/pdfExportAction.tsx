// The export category's PDF action: opens the paged preview of the whole document.
import { useTranslation } from 'react-i18next';
import type { DocumentWindowState } from '../document-state';
import { exportBoards, exportFailureMessage } from '../export/documentExports';
import { openPdfExportPreview } from '../export/pdfExportFlow';
import { showToast } from '../workspace/toasts';
import { useSurfaces } from '../workspace/SurfaceProvider';

export function PdfExportButton({ state }: { state: DocumentWindowState }) {
  const { t } = useTranslation();
  const { presentSurface } = useSurfaces();
  const run = () =>
    openPdfExportPreview(state, presentSurface, (s) => exportBoards(s)).catch((error: unknown) => {
      console.error('PDF export failed', error);
      showToast(exportFailureMessage(error, 'pdf'));
    });
  return (
    <button type="button" className="tm-button" onClick={() => void run()}>
      {t('export.actions.pdf.button')}
    </button>
  );
}
