// The two questions that describe how the document's story levels map onto boards, columns,
// card groups, cards and headings, with the structure that results.
import { useTranslation } from 'react-i18next';
import { storyOrganizationGroupsFree, storyOrganizationLevels, type StoryOrganization } from '../document';

const k = (key: string) => `settings.storyOrganization.${key}`;

function Choice<T extends string>(props: {
  label: string;
  value: T;
  options: ReadonlyArray<{ value: T; label: string; description: string }>;
  onChange: (value: T) => void;
}) {
  return (
    <div role="group" aria-label={props.label} className="settings-choice">
      <span className="settings-choice-label">{props.label}</span>
      <div className="settings-choice-options">
        {props.options.map((o) => (
          <button
            key={o.value}
            type="button"
            className={o.value === props.value ? 'tm-button settings-preset-current' : 'tm-button'}
            aria-pressed={o.value === props.value}
            title={o.description}
            onClick={() => props.onChange(o.value)}
          >
            <span>{o.label}</span>
            <span className="settings-choice-description">{o.description}</span>
          </button>
        ))}
      </div>
    </div>
  );
}

export function StoryOrganizationEditor({ value, onChange }: { value: StoryOrganization; onChange: (value: StoryOrganization) => void }) {
  const { t } = useTranslation();
  const levels = storyOrganizationLevels(value);
  return (
    <div data-testid="story-organization" className="settings-story-organization">
      <Choice
        label={t(k('cardsLabel'))}
        value={value.cards}
        options={[
          { value: 'scene', label: t(k('scenes')), description: t(k('scenesDescription')) },
          { value: 'beat', label: t(k('beats')), description: t(k('beatsDescription')) },
        ]}
        onChange={(cards) => onChange({ ...value, cards })}
      />
      <Choice
        label={t(k('actsLabel'))}
        value={value.acts}
        options={[
          { value: 'column', label: t(k('columns')), description: t(k('columnsDescription')) },
          { value: 'board', label: t(k('boards')), description: t(k('boardsDescription')) },
        ]}
        onChange={(acts) => onChange({ ...value, acts })}
      />
      <div data-testid="story-organization-structure" className="settings-story-structure">
        <span className="settings-choice-label">{t(k('structure'))}</span>
        <ul>
          {levels.map((m) => (
            <li key={m.level}>
              {t(k(`levels.${m.level}`))} → {t(k(`structures.${m.structure}`))}
            </li>
          ))}
        </ul>
        {storyOrganizationGroupsFree(value) ? <p className="settings-muted">{t(k('groupsFree'))}</p> : null}
      </div>
    </div>
  );
}
