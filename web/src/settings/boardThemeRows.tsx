// The rows of the Board Theme category: the heading outline, the board's colour tokens with the
// generator, its story-map colours and the inline cue colours.
import { createDefaultHeadingOutline } from '../document/headingOutline';
import { STORY_MAP_COLOUR_NAMES, type BoardTheme } from '../document/boardTheme';
import { cueTypesInForce } from '../story-cues/definitions';
import type { ThemeMode } from '../theme';
import type { SettingsRow } from './categories';
import { ColourField } from './ColourField';
import { backgroundWarning } from './colours';
import { HeadingOutlineEditor } from './HeadingOutlineEditor';
import { Checkbox, Row } from './Row';
import type { RowContext } from './rows';
import {
  automaticIcons,
  editThemeToken,
  fillMissingMode,
  hasStoryMapOverrides,
  hasTheme,
  IMPORTANCE_TOKENS,
  recalculateTheme,
  resetStoryMapColours,
  resetTheme,
  setAutoGenerate,
  setStoryMapColour,
  storyMapColour,
  THEME_TOKENS,
  type ThemeToken,
} from './themeEditing';

const k = (key: string) => `settings.boardTheme.${key}`;
const MODES: readonly ThemeMode[] = ['light', 'dark'];

export function boardThemeRows({ draft, update, t }: RowContext): SettingsRow[] {
  const b = (key: string, values?: Record<string, unknown>) => t(k(key), values);
  const theme = draft.theme;
  const setTheme = (next: BoardTheme) => update({ theme: next });
  const shown = fillMissingMode(theme);
  const exists = hasTheme(theme);
  const modeLabel = (mode: ThemeMode) => b(mode === 'light' ? 'lightMode' : 'darkMode');
  const outline = draft.headingOutline ?? createDefaultHeadingOutline();

  const tokenField = (mode: ThemeMode, token: ThemeToken) => {
    const value = shown[mode]?.[token];
    const dimmed = theme.autoGenerate && token !== 'boardBg' && token !== 'iconColor';
    return (
      <div key={token} className="settings-inline">
        <ColourField
          label={b(`tokens.${token}`)}
          ariaLabel={`${modeLabel(mode)}: ${b(`tokens.${token}`)}`}
          value={typeof value === 'string' ? value : ''}
          dimmed={dimmed}
          onChange={(v) => setTheme(editThemeToken(theme, mode, token, v))}
          below={token === 'boardBg' ? (text) => backgroundNote(text, mode) : undefined}
        />
        {token === 'iconColor' ? (
          <button type="button" className="tm-button" disabled={!theme[mode]} onClick={() => setTheme(automaticIcons(theme, mode))}>
            {b('auto')}
          </button>
        ) : null}
      </div>
    );
  };

  const backgroundNote = (text: string, mode: ThemeMode) => {
    const warning = text.trim() !== '' ? backgroundWarning(text, mode) : null;
    return warning ? (
      <p className="settings-warning" role="status">
        {t(`theme.warnings.${warning}`)}
      </p>
    ) : null;
  };

  const tokenGroup = (mode: ThemeMode) => (
    <fieldset key={mode} className="settings-colour-group" data-mode={mode}>
      <legend>{modeLabel(mode)}</legend>
      {THEME_TOKENS.map((token) => tokenField(mode, token))}
      <p className="settings-row-hint">{b('importance')}</p>
      {IMPORTANCE_TOKENS.map((token) => tokenField(mode, token))}
    </fieldset>
  );

  const storyMapGroup = (mode: ThemeMode) => (
    <fieldset key={mode} className="settings-colour-group" data-mode={mode}>
      <legend>{modeLabel(mode)}</legend>
      {STORY_MAP_COLOUR_NAMES.map((role) => (
        <ColourField
          key={role}
          label={b(`storyMapRoles.${role}`)}
          ariaLabel={`${b('storyMap')} ${modeLabel(mode)}: ${b(`storyMapRoles.${role}`)}`}
          title={role === 'branches' ? b('branchesTooltip') : undefined}
          value={theme.storyMap?.[mode]?.[role] ?? storyMapColour(theme, mode, role)}
          onChange={(v) => setTheme(setStoryMapColour(theme, mode, role, v))}
        />
      ))}
      <button type="button" className="tm-button" disabled={!hasStoryMapOverrides(theme, mode)} onClick={() => setTheme(resetStoryMapColours(theme, mode))}>
        {b('resetColours')}
      </button>
    </fieldset>
  );

  const cues = cueTypesInForce(draft.storyCues);
  return [
    {
      id: 'headingOutline',
      texts: [t('headingOutline.title'), t('headingOutline.hint'), t('headingOutline.enabled'), t('headingOutline.indent'), t('headingOutline.colors')],
      render: () => (
        <Row title={t('headingOutline.title')} hint={t('headingOutline.hint')}>
          <HeadingOutlineEditor value={outline} onChange={(headingOutline) => update({ headingOutline })} />
        </Row>
      ),
    },
    {
      id: 'autoGenerate',
      texts: [b('autoGenerate'), b('recalculate'), b('resetAll'), b('noTheme')],
      render: () => (
        <Row title={b('autoGenerate')} hint={exists ? undefined : b('noTheme')}>
          <Checkbox label={b('autoGenerate')} checked={theme.autoGenerate} onChange={(on) => setTheme(setAutoGenerate(theme, on))} />
          {theme.autoGenerate && exists ? (
            <button type="button" className="tm-button" onClick={() => setTheme(recalculateTheme(theme))}>
              {b('recalculate')}
            </button>
          ) : null}
          {exists ? (
            <button type="button" className="tm-button" onClick={() => setTheme(resetTheme(theme))}>
              {b('resetAll')}
            </button>
          ) : null}
        </Row>
      ),
    },
    {
      id: 'themeTokens',
      texts: [b('title'), b('hint'), b('importance'), ...[...THEME_TOKENS, ...IMPORTANCE_TOKENS].map((token) => b(`tokens.${token}`))],
      render: () => (
        <Row title={b('title')} hint={b('hint')}>
          {MODES.map(tokenGroup)}
        </Row>
      ),
    },
    {
      id: 'storyMapColours',
      texts: [b('storyMap'), ...STORY_MAP_COLOUR_NAMES.map((role) => b(`storyMapRoles.${role}`))],
      render: () => (
        <Row title={b('storyMap')}>
          {MODES.map(storyMapGroup)}
        </Row>
      ),
    },
    {
      id: 'cueColours',
      texts: [b('cueColours'), b('cueColoursHint'), ...Object.keys(cues).map((name) => `@${name}`)],
      render: () => (
        <Row title={b('cueColours')} hint={b('cueColoursHint')}>
          {Object.entries(cues).map(([name, definition]) => (
            <label key={name} className="settings-colour">
              <span className="settings-colour-label">@{name}</span>
              <input
                type="color"
                aria-label={`@${name}`}
                value={definition.color}
                onChange={(e) =>
                  update({ storyCues: { ...draft.storyCues, [name]: { ...definition, color: e.currentTarget.value.toLowerCase() } } })
                }
              />
            </label>
          ))}
        </Row>
      ),
    },
  ];
}
