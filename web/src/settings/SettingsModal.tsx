// The settings dialog: a searchable list of categories beside the selected one's rows, editing a
// draft that "Save settings" applies all at once.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { aiRows, commitAiSettings } from '../ai/connections';
import { firstPromptProblem } from '../ai/prompts/promptRules';
import { useDocumentSession, type DocumentWindowAction } from '../document-state';
import { handlePath } from '../document-handle/handles';
import { revealBackupFolder } from '../document-state/fileOperations';
import { useBlocksHelp } from '../help';
import { DialogTitle, ModalSurface } from '../ui';
import { showToast } from '../workspace/toasts';
import { CATEGORIES, searchCategories, type CategoryKey, type CategoryView, type SettingsRow } from './categories';
import { loadDraft, saveDraft, type SaveSeams, type SettingsDraft } from './draft';
import {
  boardRows,
  fileSavingRows,
  generalRows,
  scrollingRows,
  ShortcutTable,
  shortcutRows,
  typographyRows,
  type RowContext,
} from './rows';
import { appearanceRows } from './appearanceRows';
import { assetRows } from './assetRows';
import { importRows } from './importRows';
import { exportRows } from './exportRows';
import { useExportDestinationsDraft } from './exportDestinations';
import { translationRows } from './translationRows';
import { boardThemeRows } from './boardThemeRows';
import './settings.css';

export interface SettingsModalProps {
  open: boolean;
  onClose: () => void;
  initialSection?: CategoryKey | null;
  /** Changes each time an opener asks for a section while the dialog is open. */
  sectionRequest?: number;
  /** The custom fonts installed on this device. */
  customFonts?: readonly string[];
  /** The AI commit and the story export destinations, once their parts exist. */
  seams?: SaveSeams;
}

export function SettingsModal(props: SettingsModalProps) {
  const session = useDocumentSession();
  const hasBoard = useStore(session.store, (s) => !!s.boards[s.activeBoard]);
  if (!props.open || !hasBoard) return null;
  return <SettingsDialog {...props} />;
}

type RowBuilder = (ctx: RowContext) => SettingsRow[];

// Categories whose rows live elsewhere show their heading until those rows are built.
const ROWS: Partial<Record<CategoryKey, RowBuilder>> = {
  general: generalRows,
  shortcuts: shortcutRows,
  fileSaving: fileSavingRows,
  scrolling: scrollingRows,
  board: boardRows,
  typography: typographyRows,
  appearance: appearanceRows,
  boardTheme: boardThemeRows,
  assets: assetRows,
  import: importRows,
  export: exportRows,
  translation: translationRows,
  ai: aiRows,
};

function SettingsDialog({ onClose, initialSection, sectionRequest, customFonts = [], seams }: SettingsModalProps) {
  const { t, i18n } = useTranslation();
  const session = useDocumentSession();
  const state = useStore(session.store);
  const [draft, setDraft] = useState<SettingsDraft>(() => loadDraft(session.getState()));
  const [selected, setSelected] = useState<CategoryKey>(initialSection ?? 'general');
  const [promptProblem, setPromptProblem] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [saving, setSaving] = useState(false);
  const tabRefs = useRef(new Map<CategoryKey, HTMLButtonElement>());
  const panelRef = useRef<HTMLDivElement>(null);
  useBlocksHelp(true);

  useEffect(() => {
    if (sectionRequest === undefined || !initialSection) return;
    setSelected(initialSection);
    setQuery('');
  }, [sectionRequest, initialSection]);

  const hasFile = state.documentHandle !== null;
  const handle = state.documentHandle;
  const destinations = useExportDestinationsDraft(handle ? handlePath(handle) || null : null, t('settings.export.destinations'));
  const update = (patch: Partial<SettingsDraft>) => setDraft((d) => ({ ...d, ...patch }));
  const ctx: RowContext = {
    draft,
    update,
    t: (key, values) => t(key, values) as string,
    state,
    customFonts,
    language: i18n.language,
    dispatch: (action) => session.dispatch(action),
    session,
    openBackupFolder: handle
      ? () => void revealBackupFolder(handle).catch(() => showToast(t('settings.fileSaving.openBackupFolderFailed')))
      : undefined,
  };
  const views: CategoryView[] = CATEGORIES.filter((c) => hasFile || !c.needsFile).map((c) => ({
    key: c.key,
    title: t(`settings.categories.${c.key}.title`),
    description: t(`settings.categories.${c.key}.description`),
    scopeLabel: t(`settings.scopes.${c.scope}`),
    extraTexts: c.key === 'export' ? destinations.searchTexts : undefined,
    rows: [...(c.key === 'export' && destinations.row ? [destinations.row] : []), ...(ROWS[c.key]?.(ctx) ?? [])],
  }));
  const shown = searchCategories(views, query, i18n.language);
  const current = shown.find((s) => s.view.key === selected) ?? shown[0];
  const currentKey = current?.view.key;
  const shownKeys = shown.map((s) => s.view.key);

  const focusTab = (key: CategoryKey | undefined) => {
    if (key) tabRefs.current.get(key)?.focus();
  };

  const onEscape = () => {
    const active = document.activeElement;
    if (panelRef.current && active && panelRef.current.contains(active)) focusTab(currentKey);
    else onClose();
  };

  const onTabKey = (event: KeyboardEvent<HTMLButtonElement>, key: CategoryKey) => {
    const at = shownKeys.indexOf(key);
    let to: number | null = null;
    if (event.key === 'ArrowDown') to = (at + 1) % shownKeys.length;
    else if (event.key === 'ArrowUp') to = (at - 1 + shownKeys.length) % shownKeys.length;
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = shownKeys.length - 1;
    else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      setSelected(key);
      return;
    }
    if (to === null) return;
    event.preventDefault();
    const next = shownKeys[to]!;
    setSelected(next);
    focusTab(next);
  };

  const save = async () => {
    if (saving) return;
    // A prompt that could not be read back would be dropped from the file: keep the dialog open.
    const problem = firstPromptProblem(t, draft.ai.operations);
    setPromptProblem(problem);
    if (problem) {
      setSelected('ai');
      return;
    }
    setSaving(true);
    const outcome = await saveDraft(draft, session.getState(), (action) => session.dispatch(action as DocumentWindowAction), {
      commitAi: commitAiSettings,
      ...(destinations.save ? { saveExportDestinations: destinations.save } : {}),
      ...seams,
    });
    setSaving(false);
    if (outcome === 'exportFailed') showToast(t('settings.exportPreferencesFailed'));
    if (outcome === 'saved') onClose();
  };

  const renderRows = (key: CategoryKey, rows: SettingsRow[]) => {
    if (key === 'ai' && rows.length === 0) return <p className="settings-empty">{t('settings.aiUnavailable')}</p>;
    if (key === 'shortcuts') return rows.length > 0 ? <ShortcutTable t={ctx.t} rows={rows} /> : null;
    return rows.map((row) => <div key={row.id}>{row.render()}</div>);
  };

  return (
    <ModalSurface
      onClose={onClose}
      onEscape={onEscape}
      overlayClassName="tm-dialog-backdrop"
      closeOnBackdrop
      className="tm-dialog settings-dialog"
    >
      <div className="settings-header">
        <DialogTitle className="tm-dialog-title">{t('settings.title')}</DialogTitle>
        <button type="button" className="tm-button settings-close" aria-label={t('settings.close')} onClick={onClose}>
          ×
        </button>
      </div>
      <div className="settings-body">
        <div className="settings-nav">
          <input
            type="search"
            className="settings-search"
            data-initial-focus=""
            aria-label={t('settings.searchLabel')}
            placeholder={t('settings.searchPlaceholder')}
            value={query}
            onFocus={(e) => e.currentTarget.select()}
            onChange={(e) => setQuery(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key !== 'ArrowDown') return;
              e.preventDefault();
              focusTab(currentKey);
            }}
          />
          {shown.length === 0 ? (
            <p className="settings-empty">{t('settings.noMatches')}</p>
          ) : (
            <div role="tablist" aria-orientation="vertical" aria-label={t('settings.categoriesLabel')} className="settings-tabs">
              {shown.map(({ view }) => (
                <button
                  key={view.key}
                  ref={(el) => {
                    if (el) tabRefs.current.set(view.key, el);
                    else tabRefs.current.delete(view.key);
                  }}
                  type="button"
                  role="tab"
                  id={`settings-tab-${view.key}`}
                  aria-selected={view.key === currentKey}
                  aria-controls="settings-panel"
                  tabIndex={view.key === currentKey ? 0 : -1}
                  className="settings-tab"
                  data-category={view.key}
                  onClick={() => setSelected(view.key)}
                  onKeyDown={(e) => onTabKey(e, view.key)}
                >
                  <span>{view.title}</span>
                  <span className="settings-badge">{view.scopeLabel}</span>
                </button>
              ))}
            </div>
          )}
        </div>
        <div
          ref={panelRef}
          id="settings-panel"
          role="tabpanel"
          className="settings-panel"
          aria-labelledby={currentKey ? `settings-tab-${currentKey}` : undefined}
          data-category={currentKey}
        >
          {current ? (
            <>
              <h2 className="settings-panel-title">
                {current.view.title} <span className="settings-badge">{current.view.scopeLabel}</span>
              </h2>
              <p className="settings-panel-description">{current.view.description}</p>
              {renderRows(current.view.key, current.rows)}
            </>
          ) : (
            <p className="settings-empty">{t('settings.noMatches')}</p>
          )}
        </div>
      </div>
      <div className="tm-dialog-footer">
        {promptProblem && <p role="alert" className="settings-footer-error">{promptProblem}</p>}
        <button type="button" className="tm-button" onClick={onClose}>
          {t('settings.cancel')}
        </button>
        <button type="button" className="tm-button tm-button-primary" disabled={saving} onClick={() => void save()}>
          {t('settings.save')}
        </button>
      </div>
    </ModalSurface>
  );
}
