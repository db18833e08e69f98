// "Review structure": the pending changes, the Story Health of the planned document, and Apply.
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';
import type { StoryHealthReport } from '../../story/playDocument';

export interface ReviewDialogProps {
  descriptions: readonly string[];
  error: string | null;
  health: StoryHealthReport | null;
  /** Shown when the user is leaving the map with changes pending. */
  leaving?: boolean;
  onApply(): void;
  onCancel(): void;
  onKeepAndLeave?(): void;
}

export function ReviewDialog(props: ReviewDialogProps) {
  const { t } = useTranslation();
  const count = props.descriptions.length;
  const canApply = count > 0 && !props.error;
  const footer = props.leaving ? (
    <>
      <button type="button" className="tm-button" data-initial-focus="" onClick={props.onCancel}>
        {t('storyMap.review.stay')}
      </button>
      <button type="button" className="tm-button" onClick={props.onKeepAndLeave}>
        {t('storyMap.review.keepPending')}
      </button>
      <button type="button" className="tm-button tm-button-primary" disabled={!canApply} onClick={props.onApply}>
        {t('storyMap.review.applyAndLeave')}
      </button>
    </>
  ) : (
    <>
      <button type="button" className="tm-button" data-initial-focus="" onClick={props.onCancel}>
        {t('common.cancel')}
      </button>
      <button type="button" className="tm-button tm-button-primary" disabled={!canApply} onClick={props.onApply}>
        {t('storyMap.review.apply')}
      </button>
    </>
  );
  return (
    <Dialog title={t('storyMap.review.title')} onClose={props.onCancel} footer={footer} className="story-map-review">
      <p className="story-map-review-count">{t('storyMap.review.count', { count })}</p>
      {props.error ? <p role="alert">{props.error}</p> : null}
      <ul className="story-map-review-list">
        {props.descriptions.map((d, i) => (
          <li key={i}>{d}</li>
        ))}
      </ul>
      <p>{t('storyMap.review.note')}</p>
      {props.health ? (
        <div className="story-map-review-health">
          <p>{t('storyMap.review.health', { errors: props.health.counts.error, warnings: props.health.counts.warning })}</p>
          <ul>
            {props.health.issues.slice(0, 20).map((issue, i) => (
              <li key={i} data-severity={issue.severity}>
                {issue.message}
              </li>
            ))}
          </ul>
        </div>
      ) : null}
    </Dialog>
  );
}
