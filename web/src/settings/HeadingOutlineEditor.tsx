// A board's heading outline: whether card headings form an outline, how it looks, and a label and
// colour per level. Every change hands the whole record back.
import { useTranslation } from 'react-i18next';
import { HEADING_LEVELS, type HeadingOutline } from '../document/headingOutline';
import { Checkbox } from './Row';

const FLAGS = ['enabled', 'indent', 'colors', 'showInPlay'] as const;

export function HeadingOutlineEditor({ value, onChange }: { value: HeadingOutline; onChange: (value: HeadingOutline) => void }) {
  const { t } = useTranslation();
  return (
    <div className="settings-heading-outline">
      {FLAGS.map((flag) => (
        <Checkbox key={flag} label={t(`headingOutline.${flag}`)} checked={value[flag]} onChange={(on) => onChange({ ...value, [flag]: on })} />
      ))}
      <label className="settings-inline">
        <span>{t('headingOutline.export')}</span>
        <select
          aria-label={t('headingOutline.export')}
          value={value.exportMode}
          onChange={(e) => onChange({ ...value, exportMode: e.currentTarget.value === 'omit' ? 'omit' : 'keep' })}
        >
          <option value="keep">{t('headingOutline.keep')}</option>
          <option value="omit">{t('headingOutline.omit')}</option>
        </select>
      </label>
      {HEADING_LEVELS.map((level) => {
        const entry = value.levels[level];
        const setLevel = (patch: Partial<typeof entry>) => onChange({ ...value, levels: { ...value.levels, [level]: { ...entry, ...patch } } });
        return (
          <div key={level} className="settings-inline settings-outline-level">
            <span className="settings-outline-marks">{'#'.repeat(level)}</span>
            <input
              type="color"
              aria-label={t('headingOutline.levelColor', { level })}
              value={entry.color}
              onChange={(e) => setLevel({ color: e.currentTarget.value.toLowerCase() })}
            />
            <input
              type="text"
              aria-label={t('headingOutline.levelLabel', { level })}
              placeholder={t('headingOutline.level', { level })}
              value={entry.label}
              onChange={(e) => setLevel({ label: e.currentTarget.value })}
            />
          </div>
        );
      })}
    </div>
  );
}
