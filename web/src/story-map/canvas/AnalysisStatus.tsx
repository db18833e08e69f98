// What the status bar says about the story analysis: that an answer is being prepared, or why
// it could not be, with a way to try again.
import { useTranslation } from 'react-i18next';
import { WORKER_LOAD_FAILED } from '../../story/narrativeClient';

export interface AnalysisStatusProps {
  pending: boolean;
  error: string | null;
  onRetry(): void;
}

export function AnalysisStatus({ pending, error, onRetry }: AnalysisStatusProps) {
  const { t } = useTranslation();
  if (pending) {
    const preparing = t('storyTools.analysis.preparing');
    return (
      <span className="story-map-analysis-status" data-story-analysis-status="checking" title={preparing}>
        <strong>{t('storyTools.analysis.checking')}</strong> <span className="story-map-analysis-detail">{preparing}</span>
      </span>
    );
  }
  if (error === null) return null;
  // The runner's own text for a script that gave no message is shown in the window's language.
  const shown = error.startsWith(WORKER_LOAD_FAILED) ? t('storyTools.analysis.loadFailed') + error.slice(WORKER_LOAD_FAILED.length) : error;
  return (
    <span className="story-map-analysis-status" data-story-analysis-status="error">
      <span className="story-map-analysis-detail" title={shown}>
        {shown}
      </span>{' '}
      <button type="button" className="tm-button" onClick={onRetry}>
        {t('storyTools.analysis.retry')}
      </button>
    </span>
  );
}
