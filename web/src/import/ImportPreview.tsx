// A pending import shown before it lands: its source, format and counts, the warnings and the
// boards as document Markdown.
import { useTranslation } from 'react-i18next';
import type { PendingImport } from './importFlow';
import './importPreview.css';

// The boards are what the writer checks; the settings block the writer puts first would push
// them out of view.
const withoutFrontMatter = (markdown: string) => markdown.replace(/^---\n[\s\S]*?\n---\n+/, '');

export function ImportPreview(props: { pending: PendingImport; onAppend: () => void; onCancel: () => void }) {
  const { t } = useTranslation();
  const { analysis, fileName } = props.pending;
  const facts: Array<[string, string | number]> = [
    [t('import.source'), fileName],
    [t('import.format'), t(`import.formats.${analysis.detectedFormat}`)],
    [t('import.boards'), analysis.stats.boards],
    [t('import.columns'), analysis.stats.columns],
    [t('import.cards'), analysis.stats.cards],
  ];
  return (
    <section className="import-preview" aria-label={t('import.previewTitle')}>
      <h3 className="import-preview__title">{t('import.previewTitle')}</h3>
      <dl className="import-preview__facts">
        {facts.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {analysis.warnings.length > 0 && (
        <ul className="import-preview__warnings">
          {analysis.warnings.map((warning, index) => <li key={index}>{warning}</li>)}
        </ul>
      )}
      <pre className="import-preview__markdown">{withoutFrontMatter(analysis.previewMarkdown)}</pre>
      <div className="import-preview__actions">
        <button type="button" className="tm-button" onClick={props.onCancel}>{t('import.cancel')}</button>
        <button type="button" className="tm-button tm-button-primary" disabled={analysis.boards.length === 0} onClick={props.onAppend}>
          {t('import.append')}
        </button>
      </div>
    </section>
  );
}
