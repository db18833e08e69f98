// A pending import shown before it lands: its format, its counts and the boards as Markdown.
import { useTranslation } from 'react-i18next';
import type { PendingImport } from './importFlow';
import './importPreview.css';

export function ImportPreview(props: { pending: PendingImport; onAppend: () => void; onCancel: () => void }) {
  const { t } = useTranslation();
  const { analysis } = props.pending;
  return (
    <section className="import-preview" aria-label={t('import.previewTitle')}>
      <h3 className="import-preview__title">{t('import.previewTitle')}</h3>
      <p className="import-preview__summary">
        <span className="import-preview__format">{t(`import.formats.${analysis.detectedFormat}`)}</span>
        {' · '}
        {t('import.counts', analysis.stats)}
      </p>
      {analysis.warnings.length > 0 && (
        <ul className="import-preview__warnings">
          {analysis.warnings.map((warning, index) => <li key={index}>{warning}</li>)}
        </ul>
      )}
      <pre className="import-preview__markdown">{analysis.previewMarkdown}</pre>
      <div className="import-preview__actions">
        <button type="button" onClick={props.onCancel}>{t('import.cancel')}</button>
        <button type="button" className="is-primary" onClick={props.onAppend}>{t('import.append')}</button>
      </div>
    </section>
  );
}
