// The Word export's row in the Export category: it acts at once, with the document as it is.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentSession } from '../document-state';
import { exportDocx } from '../export/docxBuilder';
import type { SettingsRow } from './categories';
import { Row } from './Row';
import type { RowContext } from './rows';

function DocxExportButton({ session }: { session: DocumentSession }) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    try {
      await exportDocx(session);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="settings-action">
      <button type="button" className="tm-button" disabled={busy} onClick={() => void run()}>
        {busy ? t('docxExport.exporting') : t('docxExport.button')}
      </button>
      <span className="settings-muted">{t('docxExport.hint')}</span>
    </div>
  );
}

export function docxExportRow({ t, session }: RowContext): SettingsRow {
  return {
    id: 'docxExport',
    texts: [t('docxExport.button'), t('docxExport.hint')],
    render: () => (
      <Row title={t('settings.categories.export.title')}>
        <DocxExportButton session={session} />
      </Row>
    ),
  };
}
