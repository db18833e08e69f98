// "Include in Play" for one card or several: inherited is shown but only set by clearing elsewhere.
import { useTranslation } from 'react-i18next';
import type { StoryCommand } from '../commands';

export interface PlayInclusionSelectProps {
  ids: string[];
  /** The cards' inclusion, or "" when they differ. */
  value: 'inherit' | 'included' | 'excluded' | '';
  readOnly: boolean;
  run(command: StoryCommand): void;
}

export function PlayInclusionSelect({ ids, value, readOnly, run }: PlayInclusionSelectProps) {
  const { t } = useTranslation();
  return (
    <label>
      <span>{t('storyPanels.inspector.includeInPlay')}</span>
      <select value={value} disabled={readOnly} onChange={(e) => (e.target.value === 'included' || e.target.value === 'excluded') && run({ type: 'setPlay', ids, value: e.target.value === 'included' })}>
        {value === '' ? <option value="">{t('storyPanels.common.mixed')}</option> : null}
        <option value="inherit" disabled>
          {t('storyPanels.inspector.play.inherit')}
        </option>
        <option value="included">{t('storyPanels.inspector.play.included')}</option>
        <option value="excluded">{t('storyPanels.inspector.play.excluded')}</option>
      </select>
    </label>
  );
}
