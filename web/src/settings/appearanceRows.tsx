// The rows of the Appearance category: device display preferences and a few document-wide looks.
import type { HeaderControlsSize } from '../document-state/viewPreferences';
import type { WelcomeColours } from '../document/welcomeScreen';
import { supportsSeparateWindows } from '../windows/platform';
import type { SettingsRow } from './categories';
import { ColourField } from './ColourField';
import { clampPreviewLines } from './draft';
import { Row } from './Row';
import { StoryCueEditor } from './StoryCueEditor';
import { STORY_CUE_SETTINGS_TEXTS } from '../story-cues/definitions';
import { FONT_STACKS, type RowContext } from './rows';
import { fontOptions } from './typographyOptions';

const k = (key: string) => `settings.appearance.${key}`;

export const HANDLE_SIZE = { min: 10, max: 32, default: 16 } as const;
export const UI_SCALE = { min: 0.8, max: 1.4, step: 0.1 } as const;
export const HEADER_SIZES: readonly HeaderControlsSize[] = ['compact', 'comfortable', 'large', 'xlarge'];
const FOCUS_MODES = ['off', 'card', 'column'] as const;
const WELCOME_FIELDS: ReadonlyArray<keyof WelcomeColours> = ['background', 'panel', 'iconTile', 'primaryButton', 'secondaryButton', 'readOnlyPanel'];

/** The UI size the slider may hold: 80 % to 140 % in tenths. */
export function clampUiScale(value: number): number {
  if (!Number.isFinite(value)) return 1;
  return Math.round(Math.min(UI_SCALE.max, Math.max(UI_SCALE.min, value)) * 10) / 10;
}

export function appearanceRows({ draft, update, t, customFonts, dispatch, state }: RowContext): SettingsRow[] {
  const a = (key: string, values?: Record<string, unknown>) => t(k(key), values);
  const fonts = fontOptions(customFonts, []);
  const fontLabel = (id: string) => t(`settings.typography.fonts.${id}`, { defaultValue: id });
  const uiFont = fonts.some((f) => f.id === draft.uiFontFamily) ? draft.uiFontFamily : 'system';
  const handleSize = draft.storyMapAppearance.handleSize;
  const sizeStep = Math.max(0, HEADER_SIZES.indexOf(draft.headerControlsSize));
  const size = HEADER_SIZES[sizeStep]!;
  const rows: SettingsRow[] = [
    {
      id: 'handleSize',
      texts: [a('handleSize'), a('resetHandleSize')],
      render: () => (
        <Row title={a('handleSize')}>
          <label className="settings-slider">
            <input
              type="range"
              aria-label={a('handleSize')}
              min={HANDLE_SIZE.min}
              max={HANDLE_SIZE.max}
              step={1}
              value={handleSize}
              onChange={(e) => update({ storyMapAppearance: { ...draft.storyMapAppearance, handleSize: Math.round(Number(e.currentTarget.value)) } })}
            />
            <output>{a('pixels', { n: handleSize })}</output>
          </label>
          <button type="button" className="tm-button" onClick={() => update({ storyMapAppearance: { ...draft.storyMapAppearance, handleSize: HANDLE_SIZE.default } })}>
            {a('resetHandleSize')}
          </button>
        </Row>
      ),
    },
    {
      id: 'uiFont',
      texts: [a('uiFont'), a('uiFontHint'), a('uiFontSample'), ...fonts.map((f) => fontLabel(f.id))],
      render: () => (
        <Row title={a('uiFont')} hint={a('uiFontHint')}>
          <select aria-label={a('uiFont')} value={uiFont} onChange={(e) => update({ uiFontFamily: e.currentTarget.value })}>
            {fonts.map((f) => (
              <option key={f.id} value={f.id}>
                {fontLabel(f.id)}
              </option>
            ))}
          </select>
          <p className="settings-sample" style={{ fontFamily: FONT_STACKS[uiFont] }}>
            {a('uiFontSample')}
          </p>
        </Row>
      ),
    },
    {
      id: 'uiSize',
      texts: [a('uiSize'), a('resetUiSize')],
      render: () => (
        <Row title={a('uiSize')}>
          <label className="settings-slider">
            <input
              type="range"
              aria-label={a('uiSize')}
              min={UI_SCALE.min}
              max={UI_SCALE.max}
              step={UI_SCALE.step}
              value={draft.appViewScale}
              onChange={(e) => update({ appViewScale: clampUiScale(Number(e.currentTarget.value)) })}
            />
            <output>{a('percent', { percent: Math.round(draft.appViewScale * 100) })}</output>
          </label>
          <button type="button" className="tm-button" onClick={() => update({ appViewScale: 1 })}>
            {a('resetUiSize')}
          </button>
        </Row>
      ),
    },
  ];
  if (supportsSeparateWindows()) {
    rows.push({
      id: 'windowMode',
      texts: [a('windowMode'), a('separateWindows'), a('insideApp')],
      render: () => (
        <Row title={a('windowMode')}>
          <div role="group" aria-label={a('windowMode')} className="settings-presets">
            {(['external', 'internal'] as const).map((mode) => (
              <button
                key={mode}
                type="button"
                className={state.windowMode === mode ? 'tm-button settings-preset-current' : 'tm-button'}
                aria-pressed={state.windowMode === mode}
                // Applied at once: it decides where views open, also while this dialog is open.
                onClick={() => dispatch({ type: 'SET_WINDOW_MODE', mode })}
              >
                {a(mode === 'external' ? 'separateWindows' : 'insideApp')}
              </button>
            ))}
          </div>
        </Row>
      ),
    });
  }
  rows.push(
    {
      id: 'headerSize',
      texts: [a('headerSize'), ...HEADER_SIZES.flatMap((s) => [a(`headerSizes.${s}`), a(`headerSizeDescriptions.${s}`)])],
      render: () => (
        <Row title={a('headerSize')}>
          <label className="settings-slider">
            <input
              type="range"
              aria-label={a('headerSize')}
              min={0}
              max={HEADER_SIZES.length - 1}
              step={1}
              value={sizeStep}
              onChange={(e) => update({ headerControlsSize: HEADER_SIZES[Number(e.currentTarget.value)] ?? 'comfortable' })}
            />
            <output>{a(`headerSizes.${size}`)}</output>
          </label>
          <p className="settings-muted">{a(`headerSizeDescriptions.${size}`)}</p>
        </Row>
      ),
    },
    {
      id: 'dimming',
      texts: [a('dimming'), a('dimmingHint'), a('dimmingIntensity'), ...FOCUS_MODES.flatMap((m) => [a(`focusModes.${m}`), a(`focusModeDescriptions.${m}`)])],
      render: () => (
        <Row title={a('dimming')} hint={a('dimmingHint')}>
          <div role="group" aria-label={a('dimming')} className="settings-presets">
            {FOCUS_MODES.map((mode) => (
              <button
                key={mode}
                type="button"
                className={draft.focusMode === mode ? 'tm-button settings-preset-current' : 'tm-button'}
                aria-pressed={draft.focusMode === mode}
                title={a(`focusModeDescriptions.${mode}`)}
                onClick={() => update({ focusMode: mode })}
              >
                {a(`focusModes.${mode}`)}
              </button>
            ))}
          </div>
          <p className="settings-muted">{a(`focusModeDescriptions.${draft.focusMode}`)}</p>
          <label className="settings-slider">
            <span>{a('dimmingIntensity')}</span>
            <input
              type="range"
              aria-label={a('dimmingIntensity')}
              min={20}
              max={90}
              step={5}
              disabled={draft.focusMode === 'off'}
              value={draft.focusDimmingIntensity}
              onChange={(e) => update({ focusDimmingIntensity: Number(e.currentTarget.value) })}
            />
            <output>{`${draft.focusDimmingIntensity} %`}</output>
          </label>
        </Row>
      ),
    },
    {
      id: 'storyCues',
      texts: [a('storyCues'), t(STORY_CUE_SETTINGS_TEXTS.hint), t(STORY_CUE_SETTINGS_TEXTS.showInPlay), t('settings.storyCues.exportMode')],
      render: () => (
        <Row title={a('storyCues')} hint={t(STORY_CUE_SETTINGS_TEXTS.hint)}>
          <StoryCueEditor
            value={{ cues: draft.storyCues, preferences: draft.storyCuePreferences }}
            onChange={(v) => update({ storyCues: v.cues, storyCuePreferences: v.preferences })}
          />
        </Row>
      ),
    },
    {
      id: 'collapsedLines',
      texts: [a('collapsedLines')],
      render: () => (
        <Row title={a('collapsedLines')}>
          <input
            type="number"
            aria-label={a('collapsedLines')}
            min={1}
            max={12}
            step={1}
            value={draft.collapsePreviewLines}
            onChange={(e) => {
              if (e.currentTarget.value.trim() !== '') update({ collapsePreviewLines: clampPreviewLines(Number(e.currentTarget.value)) });
            }}
          />
          <span>{a('lines', { count: draft.collapsePreviewLines })}</span>
        </Row>
      ),
    },
    {
      id: 'welcomeScreen',
      texts: [a('welcomeColours'), a('welcomeColoursHint'), a('lightMode'), a('darkMode'), ...WELCOME_FIELDS.map((f) => a(`welcome.${f}`))],
      render: () => (
        <Row title={a('welcomeColours')} hint={a('welcomeColoursHint')}>
          {(['light', 'dark'] as const).map((mode) => (
            <fieldset key={mode} className="settings-colour-group">
              <legend>{a(mode === 'light' ? 'lightMode' : 'darkMode')}</legend>
              {WELCOME_FIELDS.map((field) => (
                <ColourField
                  key={field}
                  label={a(`welcome.${field}`)}
                  ariaLabel={`${a(mode === 'light' ? 'lightMode' : 'darkMode')}: ${a(`welcome.${field}`)}`}
                  value={draft.welcomeScreen[mode][field]}
                  onChange={(value) => update({ welcomeScreen: { ...draft.welcomeScreen, [mode]: { ...draft.welcomeScreen[mode], [field]: value } } })}
                />
              ))}
            </fieldset>
          ))}
        </Row>
      ),
    },
  );
  return rows;
}
