// The export buttons of the Export category: each saves the whole document in its format, or
// copies it, at once and with the document as it is now.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentSession } from '../document-state';
import { copyDocumentExport, FORMAT_NAMES, saveDocumentExport, type DocumentExportFormat, type TextExportFormat } from '../export/documentExports';
import type { SettingsRow } from './categories';
import { Row } from './Row';
import type { RowContext } from './rows';

const FORMATS: readonly DocumentExportFormat[] = ['text', 'markdown', 'json', 'fountain', 'html'];

function ExportButtons({ session, format }: { session: DocumentSession; format: DocumentExportFormat }) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const run = async (action: () => Promise<string | null>) => {
    setBusy(true);
    try {
      const message = await action();
      if (message !== null) session.notify(message);
    } finally {
      setBusy(false);
    }
  };
  const title = t(`export.actions.${format}.title`);
  return (
    <div className="settings-action">
      <button type="button" className="tm-button" disabled={busy} onClick={() => void run(() => saveDocumentExport(session.getState(), format))}>
        {title}
      </button>
      {format !== 'html' ? (
        <button
          type="button"
          className="tm-button"
          disabled={busy}
          onClick={() => void run(() => copyDocumentExport(session.getState(), format as TextExportFormat))}
        >
          {t('export.actions.copy', { format: FORMAT_NAMES[format as TextExportFormat] })}
        </button>
      ) : null}
    </div>
  );
}

export function documentExportRows({ t, session }: RowContext): SettingsRow[] {
  return FORMATS.map((format) => {
    const title = t(`export.actions.${format}.title`);
    const hint = t(`export.actions.${format}.hint`);
    const copy = format === 'html' ? [] : [t('export.actions.copy', { format: FORMAT_NAMES[format] })];
    return {
      id: `export-${format}`,
      texts: [title, hint, ...copy],
      render: () => (
        <Row title={title} hint={hint}>
          <ExportButtons session={session} format={format} />
        </Row>
      ),
    };
  });
}
