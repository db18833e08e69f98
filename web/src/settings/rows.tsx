// The rows of the General, Shortcuts, File & Saving, Scrolling, Board and Typography categories.
import { useState } from 'react';
import type { DocumentSession, DocumentWindowAction, DocumentWindowState } from '../document-state';
import type { FontSetting } from '../document/typography';
import type { QuoteStyle } from '../document/quoteStyles';
import { listShortcutsForSettings } from '../shortcuts';
import type { SettingsRow } from './categories';
import { defaultRoleColumns } from './columns';
import { clampBackupRetention, delayFromSeconds, SMOOTH_SCROLL_DEFAULTS, type SettingsDraft } from './draft';
import { Checkbox, Row } from './Row';
import { fontOptions, quoteExample, QUOTE_STYLES } from './typographyOptions';
import { StoryOrganizationEditor } from './StoryOrganizationEditor';

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface RowContext {
  draft: SettingsDraft;
  update: (patch: Partial<SettingsDraft>) => void;
  t: Translate;
  state: DocumentWindowState;
  /** Opens the document's backup folder; absent while the document has no file. */
  openBackupFolder?: () => void;
  /** The custom fonts installed on this device. */
  customFonts: readonly string[];
  /** The interface language the texts are in. */
  language: string;
  /** For the rows that act at once instead of through the draft. */
  dispatch: (action: DocumentWindowAction) => void;
  session: DocumentSession;
}

const k = (key: string) => `settings.${key}`;

export function generalRows({ draft, update, t }: RowContext): SettingsRow[] {
  return [
    {
      id: 'language',
      texts: [t(k('general.language')), t(k('general.english')), t(k('general.german'))],
      render: () => (
        <Row title={t(k('general.language'))}>
          <select
            aria-label={t(k('general.language'))}
            value={draft.language}
            onChange={(e) => update({ language: e.currentTarget.value === 'de' ? 'de' : 'en' })}
          >
            <option value="en">{t(k('general.english'))}</option>
            <option value="de">{t(k('general.german'))}</option>
          </select>
        </Row>
      ),
    },
    {
      id: 'dateTimeFormat',
      texts: [t(k('general.dateTimeFormat')), t(k('general.dateTimeFormatHint'))],
      render: () => (
        <Row title={t(k('general.dateTimeFormat'))} hint={t(k('general.dateTimeFormatHint'))}>
          <input
            type="text"
            aria-label={t(k('general.dateTimeFormat'))}
            value={draft.dateTimeFormat}
            placeholder="YYYY-MM-DDTHH:mm:ss"
            onChange={(e) => update({ dateTimeFormat: e.currentTarget.value })}
          />
        </Row>
      ),
    },
    {
      id: 'storyOrganization',
      texts: [
        t(k('general.storyOrganization')),
        t(k('storyOrganization.hint')),
        ...['cardsLabel', 'scenes', 'beats', 'actsLabel', 'columns', 'boards', 'structure'].map((key) => t(k(`storyOrganization.${key}`))),
      ],
      render: () => (
        <Row title={t(k('general.storyOrganization'))} hint={t(k('storyOrganization.hint'))}>
          <StoryOrganizationEditor value={draft.storyOrganization} onChange={(storyOrganization) => update({ storyOrganization })} />
        </Row>
      ),
    },
  ];
}

// The catalogue's texts change only with the language; the search asks for them on every key.
let shortcutCache: { language: string; rows: ReturnType<typeof listShortcutsForSettings> } | null = null;

function shortcutList(t: Translate, language: string) {
  if (shortcutCache?.language !== language) shortcutCache = { language, rows: listShortcutsForSettings(t) };
  return shortcutCache.rows;
}

export function shortcutRows({ t, language }: RowContext): SettingsRow[] {
  const shortcuts = shortcutList(t, language);
  // One row per shortcut, so the search narrows the table to the matching ones.
  return shortcuts.map((s, i) => ({
    id: `shortcut:${s.id}`,
    texts: [s.category, s.section, s.title, s.description, ...s.keys],
    render: () => (
      <tr key={s.id} data-first={i === 0 ? '' : undefined}>
        <td>
          <div>{s.category}</div>
          <div className="settings-muted">{s.section}</div>
        </td>
        <td>
          {s.keys.map((key) => (
            <kbd key={key} className="settings-key">
              {key}
            </kbd>
          ))}
        </td>
        <td>
          <div>{s.title}</div>
          <div className="settings-muted">{s.description}</div>
        </td>
      </tr>
    ),
  }));
}

/** The shortcut table around the shortcut rows that are shown. */
export function ShortcutTable({ t, rows }: { t: Translate; rows: SettingsRow[] }) {
  return (
    <Row title={t(k('shortcuts.title'))} hint={t(k('shortcuts.hint'))}>
      <table className="settings-shortcuts">
        <thead>
          <tr>
            <th>{t(k('shortcuts.area'))}</th>
            <th>{t(k('shortcuts.keys'))}</th>
            <th>{t(k('shortcuts.action'))}</th>
          </tr>
        </thead>
        <tbody>{rows.map((row) => row.render())}</tbody>
      </table>
    </Row>
  );
}

export const AUTO_SAVE_PRESETS = [
  { key: 'instant', ms: 300 },
  { key: 'oneSecond', ms: 1000 },
  { key: 'fiveSeconds', ms: 5000 },
  { key: 'thirtySeconds', ms: 30000 },
  { key: 'twoMinutes', ms: 120000 },
] as const;

function DelayField({ delayMs, label, onChange }: { delayMs: number; label: string; onChange: (ms: number) => void }) {
  const shown = (delayMs / 1000).toFixed(1);
  const [text, setText] = useState<string | null>(null);
  return (
    <input
      type="number"
      aria-label={label}
      min={0.3}
      max={3600}
      step={0.1}
      value={text ?? shown}
      onChange={(e) => setText(e.currentTarget.value)}
      onBlur={() => {
        if (text !== null) onChange(delayFromSeconds(text, delayMs));
        setText(null);
      }}
      onKeyDown={(e) => {
        if (e.key === 'Enter') e.currentTarget.blur();
      }}
    />
  );
}

function RetentionField({ value, label, onChange }: { value: number; label: string; onChange: (n: number) => void }) {
  const [text, setText] = useState<string | null>(null);
  return (
    <input
      type="number"
      aria-label={label}
      min={1}
      max={100}
      step={1}
      value={text ?? String(value)}
      onChange={(e) => setText(e.currentTarget.value)}
      onBlur={() => {
        if (text !== null && text.trim() !== '') onChange(clampBackupRetention(Number(text), value));
        setText(null);
      }}
      onKeyDown={(e) => {
        if (e.key === 'Enter') e.currentTarget.blur();
      }}
    />
  );
}

export function fileSavingRows({ draft, update, t, openBackupFolder }: RowContext): SettingsRow[] {
  const on = [t(k('enabled')), t(k('disabled'))] as [string, string];
  const f = (key: string) => t(k(`fileSaving.${key}`));
  return [
    {
      id: 'breadcrumb',
      texts: [f('breadcrumb'), f('breadcrumbHint')],
      render: () => (
        <Row title={f('breadcrumb')} hint={f('breadcrumbHint')}>
          <Checkbox label={f('breadcrumb')} checked={draft.breadcrumb} stateLabels={on} onChange={(v) => update({ breadcrumb: v })} />
        </Row>
      ),
    },
    {
      id: 'autoSort',
      texts: [f('autoSort'), f('autoSortHint')],
      render: () => (
        <Row title={f('autoSort')} hint={f('autoSortHint')}>
          <Checkbox label={f('autoSort')} checked={draft.autoSortOnLoad} stateLabels={on} onChange={(v) => update({ autoSortOnLoad: v })} />
        </Row>
      ),
    },
    {
      id: 'autoSave',
      texts: [f('autoSave'), f('autoSaveOn'), f('autoSaveOff'), f('customInterval'), f('seconds'), ...AUTO_SAVE_PRESETS.map((p) => f(`presets.${p.key}`))],
      render: () => (
        <Row title={f('autoSave')} hint={draft.autoSave ? f('autoSaveOn') : f('autoSaveOff')}>
          <Checkbox label={f('autoSave')} checked={draft.autoSave} stateLabels={on} onChange={(v) => update({ autoSave: v })} />
          <div className="settings-presets" role="group" aria-label={f('autoSave')}>
            {AUTO_SAVE_PRESETS.map((p) => (
              <button
                key={p.key}
                type="button"
                className={draft.autoSaveDelayMs === p.ms ? 'tm-button settings-preset-current' : 'tm-button'}
                aria-pressed={draft.autoSaveDelayMs === p.ms}
                onClick={() => update({ autoSaveDelayMs: p.ms })}
              >
                {f(`presets.${p.key}`)}
              </button>
            ))}
          </div>
          <label className="settings-inline">
            <span>{f('customInterval')}</span>
            <DelayField delayMs={draft.autoSaveDelayMs} label={f('customInterval')} onChange={(ms) => update({ autoSaveDelayMs: ms })} />
            <span>{f('seconds')}</span>
          </label>
        </Row>
      ),
    },
    {
      id: 'backups',
      texts: [f('backups'), f('backupsHint'), f('keep'), f('versions'), f('openBackupFolder')],
      render: () => (
        <Row title={f('backups')} hint={f('backupsHint')}>
          <label className="settings-inline">
            <span>{f('keep')}</span>
            <RetentionField value={draft.backupRetention} label={f('keep')} onChange={(n) => update({ backupRetention: n })} />
            <span>{f('versions')}</span>
          </label>
          <button type="button" className="tm-button" disabled={!openBackupFolder} onClick={openBackupFolder}>
            {f('openBackupFolder')}
          </button>
        </Row>
      ),
    },
  ];
}

const percent = (value: number) => `${Math.round(value)} %`;

export function scrollingRows({ draft, update, t }: RowContext): SettingsRow[] {
  const s = (key: string) => t(k(`scrolling.${key}`));
  const scroll = draft.smoothScroll;
  const set = (patch: Partial<SettingsDraft['smoothScroll']>) => update({ smoothScroll: { ...scroll, ...patch } });
  return [
    {
      id: 'smoothScroll',
      texts: [s('title'), s('hint'), s('smooth'), s('distance'), s('shorter'), s('longer'), s('smoothing'), s('snappier'), s('moreGlide'), s('reset')],
      render: () => (
        <Row title={s('title')} hint={s('hint')}>
          <Checkbox label={s('smooth')} checked={scroll.enabled} onChange={(enabled) => set({ enabled })} />
          <label className="settings-slider">
            <span>{s('distance')}</span>
            <span className="settings-muted">{s('shorter')}</span>
            <input
              type="range"
              aria-label={s('distance')}
              min={0.15}
              max={1}
              step={0.05}
              disabled={!scroll.enabled}
              value={scroll.distance}
              onChange={(e) => set({ distance: Number(Number(e.currentTarget.value).toFixed(2)) })}
            />
            <span className="settings-muted">{s('longer')}</span>
            <output>{percent(scroll.distance * 100)}</output>
          </label>
          <label className="settings-slider">
            <span>{s('smoothing')}</span>
            <span className="settings-muted">{s('snappier')}</span>
            <input
              type="range"
              aria-label={s('smoothing')}
              min={0}
              max={100}
              step={5}
              disabled={!scroll.enabled}
              value={scroll.smoothness}
              onChange={(e) => set({ smoothness: Number(e.currentTarget.value) })}
            />
            <span className="settings-muted">{s('moreGlide')}</span>
            <output>{percent(scroll.smoothness)}</output>
          </label>
          <button type="button" className="tm-button" onClick={() => update({ smoothScroll: { ...SMOOTH_SCROLL_DEFAULTS } })}>
            {s('reset')}
          </button>
        </Row>
      ),
    },
  ];
}

export function boardRows({ draft, update, t, state }: RowContext): SettingsRow[] {
  const b = (key: string, values?: Record<string, unknown>) => t(k(`board.${key}`), values);
  const board = state.boards[state.activeBoard];
  if (!board) return [];
  const defaults = defaultRoleColumns(board);
  const nonArchive = board.columns.filter((c) => c !== defaults.archive && !c.isArchive);
  const defaultLabel = (name: string | undefined) => b('defaultColumn', { columnName: name ?? b('noneAvailable') });
  const select = (label: string, value: string, empty: string, columns: typeof board.columns, field: 'doneColumnId' | 'archiveColumnId' | 'refColumnId') => (
    <label className="settings-inline">
      <span>{label}</span>
      <select aria-label={label} value={value} onChange={(e) => update({ [field]: e.currentTarget.value })}>
        <option value="">{empty}</option>
        {columns.map((c) => (
          <option key={c.id} value={c.id}>
            {c.name}
          </option>
        ))}
      </select>
    </label>
  );
  return [
    {
      id: 'specialColumns',
      texts: [b('title'), b('hint'), b('done'), b('archive'), b('reference'), ...board.columns.map((c) => c.name)],
      render: () => (
        <Row title={b('title')} hint={b('hint')}>
          {select(b('done'), draft.doneColumnId, defaultLabel(defaults.done?.name), nonArchive, 'doneColumnId')}
          {select(b('archive'), draft.archiveColumnId, defaultLabel(defaults.archive?.name), board.columns, 'archiveColumnId')}
          {select(b('reference'), draft.refColumnId, b('none'), nonArchive, 'refColumnId')}
        </Row>
      ),
    },
    {
      id: 'renpyFile',
      texts: [b('renpyFile'), b('renpyFileHint')],
      render: () => (
        <Row title={b('renpyFile')} hint={b('renpyFileHint')}>
          <input
            type="text"
            aria-label={b('renpyFile')}
            placeholder="script.rpy"
            value={draft.renpyFile}
            onChange={(e) => update({ renpyFile: e.currentTarget.value })}
          />
        </Row>
      ),
    },
  ];
}

const AREAS = ['cards', 'editor', 'readView'] as const;

export const FONT_STACKS: Record<string, string> = {
  system: 'system-ui, sans-serif',
  noto_sans: '"Noto Sans", sans-serif',
  source_serif_4: '"Source Serif 4", serif',
  atkinson_hyperlegible: '"Atkinson Hyperlegible", sans-serif',
  courier_prime: '"Courier Prime", monospace',
};

export function typographyRows({ draft, update, t, customFonts }: RowContext): SettingsRow[] {
  const y = (key: string, values?: Record<string, unknown>) => t(k(`typography.${key}`), values);
  const typography = draft.typography;
  const stored = AREAS.map((area) => typography[area]?.fontFamily).filter((id): id is string => !!id);
  const fonts = fontOptions(customFonts, stored);
  const fontLabel = (o: (typeof fonts)[number]) => (o.builtIn ? y(`fonts.${o.id}`) : o.missing ? y('missingFont', { id: o.id }) : o.id);
  const setArea = (area: (typeof AREAS)[number], patch: Partial<FontSetting>) =>
    update({ typography: { ...typography, [area]: { ...typography[area], ...patch } } });
  const quoteLabel = (style: QuoteStyle, kind: 'double' | 'single') => y(`quoteStyles.${style}`, { example: quoteExample(style, kind) });
  const areaRows: SettingsRow[] = AREAS.map((area) => ({
    id: `typography:${area}`,
    texts: [y('title'), y(area), y(`${area}Hint`), y('fontFamily'), y('fontSize'), y('resetSize'), ...fonts.map(fontLabel)],
    render: () => {
      const font = typography[area];
      return (
        <Row title={y(area)} hint={y(`${area}Hint`)}>
          <label className="settings-inline">
            <span>{y('fontFamily')}</span>
            <select aria-label={`${y(area)}: ${y('fontFamily')}`} value={font.fontFamily} onChange={(e) => setArea(area, { fontFamily: e.currentTarget.value })}>
              {fonts.map((o) => (
                <option key={o.id} value={o.id}>
                  {fontLabel(o)}
                </option>
              ))}
            </select>
          </label>
          <label className="settings-slider">
            <span>{y('fontSize')}</span>
            <input
              type="range"
              aria-label={`${y(area)}: ${y('fontSize')}`}
              min={0.8}
              max={1.4}
              step={0.05}
              value={font.fontScale}
              onChange={(e) => setArea(area, { fontScale: Number(Number(e.currentTarget.value).toFixed(2)) })}
            />
            <output>{percent(font.fontScale * 100)}</output>
          </label>
          <button type="button" className="tm-button" onClick={() => setArea(area, { fontScale: 1 })}>
            {y('resetSize')}
          </button>
          <p className="settings-sample" style={{ fontFamily: FONT_STACKS[font.fontFamily], fontSize: `${font.fontScale}em` }}>
            {y(`${area}Sample`)}
          </p>
        </Row>
      );
    },
  }));
  const quoteSelect = (kind: 'double' | 'single') => {
    const field = kind === 'double' ? 'doubleQuoteStyle' : 'singleQuoteStyle';
    const label = y(kind === 'double' ? 'doubleQuotes' : 'singleQuotes');
    return (
      <label className="settings-inline">
        <span>{label}</span>
        <select aria-label={label} value={typography[field]} onChange={(e) => update({ typography: { ...typography, [field]: e.currentTarget.value as QuoteStyle } })}>
          {QUOTE_STYLES.map((style) => (
            <option key={style} value={style}>
              {quoteLabel(style, kind)}
            </option>
          ))}
        </select>
      </label>
    );
  };
  const intro: SettingsRow = {
    id: 'typography:intro',
    texts: [y('title'), y('hint')],
    render: () => <Row title={y('title')} hint={y('hint')} />,
  };
  return [
    intro,
    ...areaRows,
    {
      id: 'quoteStyle',
      texts: [y('quoteStyle'), y('quoteStyleHint'), y('doubleQuotes'), y('singleQuotes'), y('fountainNote'), ...QUOTE_STYLES.map((s) => quoteLabel(s, 'double'))],
      render: () => (
        <Row title={y('quoteStyle')} hint={y('quoteStyleHint')}>
          {quoteSelect('double')}
          {quoteSelect('single')}
          <p className="settings-muted">{y('fountainNote')}</p>
        </Row>
      ),
    },
  ];
}
