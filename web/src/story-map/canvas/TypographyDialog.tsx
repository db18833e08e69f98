// Font and size of cards on the canvas or of passages in the linear view.
import { useTranslation } from 'react-i18next';
import type { CSSProperties } from 'react';
import { BUILT_IN_FONT_FAMILIES } from '../../document';
import { contentFontStack } from '../../theme/fonts';
import { Dialog } from '../../ui';
import { defaultPreferences, type MapTypography } from '../model/preferences';

export type TypographySurface = 'node' | 'reader';

/** The CSS variables a surface's typography sets. */
export function typographyStyle(t: MapTypography): CSSProperties {
  return {
    '--story-map-font': t.fontFamily === 'default' ? 'inherit' : contentFontStack(t.fontFamily),
    '--story-map-text-scale': String(t.textScale),
    '--story-map-line-height': String(t.lineHeight),
    '--story-map-line-length': `${t.lineLength}ch`,
  } as CSSProperties;
}

export interface TypographyDialogProps {
  surface: TypographySurface;
  value: MapTypography;
  onChange(next: MapTypography): void;
  /** The linear view's "Reset reading appearance" also resets its header layout. */
  onResetReading?(): void;
  onClose(): void;
}

export function TypographyDialog({ surface, value, onChange, onResetReading, onClose }: TypographyDialogProps) {
  const { t } = useTranslation();
  const defaults = surface === 'node' ? defaultPreferences().nodeTypography : defaultPreferences().readerTypography;
  const minScale = surface === 'node' ? 0.8 : 0.4;
  const set = (patch: Partial<MapTypography>) => onChange({ ...value, ...patch });
  return (
    <Dialog
      title={t(surface === 'node' ? 'storyMap.typography.node' : 'storyMap.typography.reader')}
      onClose={onClose}
      className="story-map-typography"
      footer={
        <>
          <button type="button" className="tm-button" onClick={() => onChange(defaults)}>
            {t('storyMap.typography.reset')}
          </button>
          {surface === 'reader' && onResetReading ? (
            <button type="button" className="tm-button" onClick={onResetReading}>
              {t('storyMap.typography.resetReading')}
            </button>
          ) : null}
          <button type="button" className="tm-button" onClick={onClose}>
            {t('storyMap.typography.done')}
          </button>
        </>
      }
    >
      <label className="story-map-typography-row">
        <span>{t('storyMap.typography.font')}</span>
        <select value={value.fontFamily} onChange={(e) => set({ fontFamily: e.target.value })}>
          <option value="default">{t('storyMap.typography.defaultFont')}</option>
          {BUILT_IN_FONT_FAMILIES.map((id) => (
            <option key={id} value={id}>
              {t(`settings.typography.fonts.${id}`)}
            </option>
          ))}
        </select>
      </label>
      <label className="story-map-typography-row">
        <span>{t('storyMap.typography.scale')}</span>
        <input type="range" min={minScale} max={1.4} step={0.01} value={value.textScale} onChange={(e) => set({ textScale: Number(e.target.value) })} />
        <output>{Math.round(value.textScale * 100)}</output>
      </label>
      <label className="story-map-typography-row">
        <span>{t('storyMap.typography.lineHeight')}</span>
        <input type="range" min={1} max={2.4} step={0.05} value={value.lineHeight} onChange={(e) => set({ lineHeight: Number(e.target.value) })} />
        <output>{value.lineHeight.toFixed(2)}</output>
      </label>
      <label className="story-map-typography-row" title={t('storyMap.typography.lineLengthHint')}>
        <span>{t('storyMap.typography.lineLength')}</span>
        <input type="range" min={40} max={120} step={1} value={value.lineLength} onChange={(e) => set({ lineLength: Math.round(Number(e.target.value)) })} />
        <output>{value.lineLength}</output>
      </label>
    </Dialog>
  );
}
