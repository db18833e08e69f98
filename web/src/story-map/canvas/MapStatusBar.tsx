// The strip below the canvas: the hint of the running interaction, Story Health, Review and the
// save state of the layout.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { StoryHealthReport } from '../../story/playDocument';
import type { StoryMapState } from '../store/storyMapStore';
import { AnalysisStatus } from './AnalysisStatus';
import type { MapHintStore } from './hintStore';

export interface MapStatusBarProps {
  state: StoryMapState;
  readOnly: boolean;
  hint: MapHintStore;
  health: StoryHealthReport | null;
  analysisAnswers: number;
  analysisError: string | null;
  /** A newer input than the shown analysis is being checked. */
  analysisPending?: boolean;
  onRetryAnalysis?(): void;
  storyNodes: number | null;
  pendingCount: number;
  onReview(): void;
  onHealth(): void;
}

export function MapStatusBar(props: MapStatusBarProps) {
  const { t } = useTranslation();
  const { state } = props;
  const hint = useStore(props.hint, (s) => s.text);
  const save = props.readOnly
    ? { mark: '◈', text: t('storyMap.canvas.readOnly') }
    : state.storageIssue === 'folderAccess'
      ? { mark: '◇', text: t('storyMap.canvas.onDevice') }
      : state.saved
        ? { mark: '✓', text: t('storyMap.saved') }
        : { mark: '…', text: t('storyMap.unsaved') };
  return (
    <div className="story-map-status-bar" role="status" data-story-map-saved={state.saved ? 'true' : 'false'}>
      <span className="story-map-hint">{hint ?? t('storyMap.canvas.idleHint')}</span>
      <button
        type="button"
        className="story-map-health"
        onClick={props.onHealth}
        data-story-analysis={props.analysisAnswers > 0 ? 'worker' : props.analysisError ? 'error' : 'pending'}
        title={props.analysisError ?? undefined}
        data-story-nodes={props.storyNodes ?? undefined}
      >
        {props.health
          ? t('storyTools.health.status', { errors: props.health.counts.error, warnings: props.health.counts.warning })
          : t('storyMap.canvas.healthPending')}
      </button>
      <AnalysisStatus pending={!!props.analysisPending} error={props.analysisError} onRetry={() => props.onRetryAnalysis?.()} />
      {props.pendingCount > 0 || state.layout?.orderDirty.length ? (
        <button type="button" className="tm-button story-map-review-button" onClick={props.onReview}>
          {t('storyMap.review.button')} ({props.pendingCount})
        </button>
      ) : null}
      <span className="story-map-save-state" title={t('storyMap.canvas.savedWithLayout')}>
        <span aria-hidden="true">{save.mark}</span> {save.text}
      </span>
    </div>
  );
}
