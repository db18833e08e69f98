import { memo } from 'react';
// The instructions recently sent from requests of this kind, to send again.
import { useTranslation } from 'react-i18next';
import { useRecent, recentStore, type RecentInstruction, type RecentStore } from './recentStore';
import './prompts.css';

export interface RecentInstructionsProps {
  family: string;
  documentPath: string | null;
  /** The prompt's current label when it still exists. */
  promptLabel: (operationId: string) => string | null;
  onChoose: (entry: RecentInstruction) => void;
  store?: RecentStore;
}

const firstLine = (text: string) => text.split('\n').find((l) => l.trim() !== '')?.trim() ?? text.trim();
const fileName = (path: string) => path.split(/[\\/]/).pop() ?? path;

function RecentInstructionsView({ family, documentPath, promptLabel, onChoose, store = recentStore }: RecentInstructionsProps) {
  const { t, i18n } = useTranslation();
  const entries = useRecent(store).filter((e) => e.family === family);
  const here = entries.filter((e) => e.documentPath === documentPath);
  const elsewhere = entries.filter((e) => e.documentPath !== documentPath);
  const when = new Intl.DateTimeFormat(i18n.language, { dateStyle: 'short', timeStyle: 'short' });

  const row = (entry: RecentInstruction, other: boolean) => {
    const line = firstLine(entry.text);
    const label = entry.operationId !== undefined ? (promptLabel(entry.operationId) ?? entry.operationLabel) : entry.operationLabel;
    const meta = [label ? t('ai.recent.withOperation', { name: label }) : null, other && entry.documentPath ? fileName(entry.documentPath) : null, when.format(entry.usedAt)]
      .filter((part): part is string => !!part)
      .join(' · ');
    return (
      <li key={entry.id}>
        <button type="button" className="ai-recent-entry" title={entry.text} onClick={() => onChoose(entry)}>
          <span>{line}</span>
          <span className="settings-muted">{meta}</span>
        </button>
        <button type="button" className="tm-button tm-button-link" aria-label={t('ai.recent.removeOne', { text: line })} onClick={() => store.removeRecent(entry.id)}>
          {t('ai.recent.remove')}
        </button>
      </li>
    );
  };

  return (
    <details className="ai-recent">
      <summary>{entries.length > 0 ? t('ai.recent.titleCount', { count: entries.length }) : t('ai.recent.title')}</summary>
      <p className="settings-muted">{t('ai.recent.hint')}</p>
      {entries.length === 0 && <p>{t('ai.recent.empty')}</p>}
      {here.length > 0 && <ul>{here.map((e) => row(e, false))}</ul>}
      {elsewhere.length > 0 && (
        <>
          <p>{t('ai.recent.otherDocuments')}</p>
          <ul>{elsewhere.map((e) => row(e, true))}</ul>
        </>
      )}
    </details>
  );
}

/** Drawn again only when its props change: the request panel draws again at every key of the instruction. */
export const RecentInstructions = memo(RecentInstructionsView);
