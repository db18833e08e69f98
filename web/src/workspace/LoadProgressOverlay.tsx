import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { formatLoadSize, LOAD_PHASES, loadProgressStore } from './loadProgress';

export function LoadProgressOverlay() {
  const { t } = useTranslation();
  const progress = useStore(loadProgressStore);
  if (!progress.active) return null;
  const reached = LOAD_PHASES.indexOf(progress.phase);
  const phase = t(`loadProgress.phase.${progress.phase}`);
  return (
    <div className="load-progress" role="status" aria-live="polite" data-testid="load-progress">
      <div className="load-progress-panel">
        <p className="load-progress-name">{progress.documentName || t('loadProgress.fallbackName')}</p>
        <p className="load-progress-phase">
          {progress.bytes !== null ? `${phase} · ${formatLoadSize(progress.bytes)}` : phase}
        </p>
        <div className="load-progress-bars" aria-hidden="true">
          {LOAD_PHASES.map((p, i) => (
            <span key={p} className={i <= reached ? 'load-progress-bar is-reached' : 'load-progress-bar'} />
          ))}
        </div>
        <p className="load-progress-hint">{t('loadProgress.hint')}</p>
      </div>
    </div>
  );
}
