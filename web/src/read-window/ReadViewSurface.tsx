// The Read View: the document as continuous text with its own scope, typography and theme,
// shown in the Read Window or as a surface inside the workspace window.
import { useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { dispatchBoard } from '../board/boardDispatch';
import { handlePath } from '../document-handle';
import { useApp } from '../document-state';
import { customFontFamilies, fontChoices } from '../theme/fontChoices';
import { contentFontStack } from '../theme/fonts';
import { Menu, type MenuAnchor, type MenuPage } from '../ui';
import { ReadViewBody, ViewOptionsMenu } from '../view-options';
import { WindowPinButton } from '../windows/WindowPinButton';
import { FONT_SCALE, LINE_HEIGHT, stepFontScale, stepLineHeight, type CompanionCountMetric, type CompanionScopeMode } from './preferences';
import { availableColumns, effectiveReadScope, type ParentScope } from './scope';
import { documentTotals } from './totals';
import { useReadViewPreferences } from './useReadViewPreferences';
import './readWindow.css';

export interface ReadViewSurfaceProps {
  presentation: 'window' | 'surface';
  parentScope: ParentScope;
  frozen: boolean;
  onToggleFrozen: () => void;
  onClose?: () => void;
  /** Window only: flips the stored theme. */
  onToggleTheme?: () => void;
}

const METRICS: readonly CompanionCountMetric[] = ['words', 'readingTime', 'lines', 'chars'];
const UNIT: Record<CompanionCountMetric, string> = {
  words: 'companion.count.wordsUnit',
  chars: 'companion.count.charsUnit',
  lines: 'companion.count.linesUnit',
  readingTime: 'companion.count.minutesUnit',
};

type OpenMenu = { kind: 'columns' | 'typography' | 'totals'; anchor: MenuAnchor } | null;

export function ReadViewSurface(props: ReadViewSurfaceProps) {
  const { t, i18n } = useTranslation();
  const { state, session } = useApp();
  const prefs = useReadViewPreferences();
  const [menu, setMenu] = useState<OpenMenu>(null);
  const [optionsOpen, setOptionsOpen] = useState(false);
  const [fullScreen, setFullScreen] = useState(false);
  const optionsPanel = useRef<HTMLDivElement>(null);
  const optionsButton = useRef<HTMLButtonElement>(null);
  const board = state.boards[state.activeBoard];
  const scope = useMemo(() => effectiveReadScope(prefs.mode, props.parentScope, prefs.selected, board), [prefs.mode, props.parentScope, prefs.selected, board]);
  const totals = useMemo(() => documentTotals(state.boards, state.settings, handlePath(state.documentHandle)), [state.boards, state.settings, state.documentHandle]);

  useEffect(() => {
    if (!optionsOpen) return;
    const onDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (optionsPanel.current?.contains(target) || optionsButton.current?.contains(target)) return;
      setOptionsOpen(false);
    };
    window.addEventListener('pointerdown', onDown, true);
    return () => window.removeEventListener('pointerdown', onDown, true);
  }, [optionsOpen]);

  useEffect(() => {
    if (!fullScreen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setFullScreen(false);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [fullScreen]);

  if (state.boards.length === 0) return <div className="read-window-waiting">{t('companion.waiting')}</div>;

  const scopeLabel =
    scope.kind === 'allBoards' ? t('companion.allBoards')
      : prefs.mode === 'follow' && scope.kind === 'columns' ? t('companion.followColumn')
        : scope.kind === 'columns' ? t('companion.selectedColumns', { count: scope.columnIds.length })
          : t('companion.wholeBoard');
  const typographyChanged = prefs.fontScale !== FONT_SCALE.default || prefs.fontFamily !== null || prefs.lineHeight !== null;
  const metricValue = (m: CompanionCountMetric) => `${totals[m].toLocaleString(i18n.language)} ${t(UNIT[m])}`;
  const open = (kind: NonNullable<OpenMenu>['kind']) => (event: React.MouseEvent<HTMLButtonElement>) => setMenu({ kind, anchor: { kind: 'element', element: event.currentTarget } });

  const modeChoice = (id: CompanionScopeMode, label: string) => ({ id, label, checked: prefs.mode === id, onSelect: () => prefs.chooseMode(id) });
  const columns = availableColumns(board);
  const columnsPage: MenuPage = {
    id: 'readColumns',
    title: t('companion.columns'),
    sections: [
      { id: 'modes', items: [{ kind: 'choices', id: 'mode', label: t('companion.columns'), choices: [modeChoice('allBoards', t('companion.allBoards')), modeChoice('board', t('companion.wholeBoard')), modeChoice('follow', t('companion.followColumn'))] }] },
      {
        id: 'chosen',
        items:
          columns.length === 0
            ? [{ id: 'none', label: t('companion.noColumns'), disabled: true }]
            : [{ kind: 'choices', id: 'columns', label: t('companion.selectedColumns', { count: prefs.selected.length }), choices: columns.map((c) => ({ id: c.id, label: c.name, checked: prefs.mode === 'columns' && prefs.selected.includes(c.id), onSelect: () => prefs.toggleColumn(c.id) })) }],
      },
    ],
  };
  const typographyPage: MenuPage = {
    id: 'readTypography',
    title: t('companion.typography'),
    sections: [
      {
        id: 'font',
        items: [
          {
            kind: 'choices',
            id: 'family',
            label: t('companion.typography'),
            choices: [
              { id: 'default', label: t('companion.fontDefault'), checked: prefs.fontFamily === null, onSelect: () => prefs.setFontFamily(null) },
              ...fontChoices(t, customFontFamilies(state.boards, [prefs.fontFamily])).map((f) => ({ id: f.id, label: f.label, checked: prefs.fontFamily === f.id, onSelect: () => prefs.setFontFamily(f.id) })),
            ],
          },
        ],
      },
      {
        id: 'size',
        items: [
          { id: 'smaller', label: `A− ${t('companion.fontSmaller')}`, keepOpen: true, disabled: stepFontScale(prefs.fontScale, -1) === prefs.fontScale, onSelect: () => prefs.setFontScale(stepFontScale(prefs.fontScale, -1)) },
          { id: 'reset', label: `A ${t('companion.fontReset')}`, keepOpen: true, onSelect: () => prefs.setFontScale(FONT_SCALE.default) },
          { id: 'larger', label: `A+ ${t('companion.fontLarger')}`, keepOpen: true, disabled: stepFontScale(prefs.fontScale, 1) === prefs.fontScale, onSelect: () => prefs.setFontScale(stepFontScale(prefs.fontScale, 1)) },
        ],
      },
      {
        id: 'lines',
        items: [
          { id: 'tighter', label: `− ${t('companion.lineHeightTighter')}`, keepOpen: true, onSelect: () => prefs.setLineHeight(stepLineHeight(prefs.lineHeight, -1)) },
          { id: 'lineReset', label: `↺ ${t('companion.lineHeightReset')}`, keepOpen: true, onSelect: () => prefs.setLineHeight(null) },
          { id: 'looser', label: `+ ${t('companion.lineHeightLooser')}`, keepOpen: true, onSelect: () => prefs.setLineHeight(stepLineHeight(prefs.lineHeight, 1)) },
        ],
      },
    ],
  };
  const totalsPage: MenuPage = {
    id: 'readTotals',
    title: t('companion.count.title'),
    sections: [{ id: 'metrics', items: [{ kind: 'choices', id: 'metric', label: t('companion.count.title'), choices: METRICS.map((m) => ({ id: m, label: metricValue(m), checked: prefs.metric === m, onSelect: () => prefs.setMetric(m) })) }] }],
  };
  const page = menu?.kind === 'columns' ? columnsPage : menu?.kind === 'typography' ? typographyPage : totalsPage;

  const areaStyle: CSSProperties = {
    zoom: prefs.fontScale,
    ...(prefs.fontFamily ? { fontFamily: contentFontStack(prefs.fontFamily) } : {}),
    ...(prefs.lineHeight !== null ? { lineHeight: prefs.lineHeight } : {}),
  };
  const boardOptions = state.readView.boardOptions;
  const defaultSyntax = state.settings.cardSyntax;

  return (
    <div className="read-window" data-presentation={props.presentation} data-fullscreen={fullScreen ? 'true' : undefined}>
      {fullScreen ? (
        <button type="button" className="read-window-exit-fullscreen" onClick={() => setFullScreen(false)}>
          {t('companion.exitFullscreen')}
        </button>
      ) : (
        <header className="read-window-header">
          <div className="read-window-place">
            <span className="read-window-board">{board?.name}</span>
            <span className="read-window-scope">{scopeLabel}</span>
          </div>
          <div className="read-window-tools">
            <button type="button" aria-haspopup="menu" data-highlighted={prefs.mode !== 'board' ? 'true' : undefined} onClick={open('columns')}>{t('companion.columns')}</button>
            <button type="button" ref={optionsButton} aria-expanded={optionsOpen} onClick={() => setOptionsOpen((o) => !o)}>{t('companion.options')}</button>
            <button type="button" aria-haspopup="menu" data-highlighted={typographyChanged ? 'true' : undefined} onClick={open('typography')}>{t('companion.typography')}</button>
            <button type="button" aria-pressed={props.frozen} onClick={props.onToggleFrozen}>{t(props.frozen ? 'companion.resumeSync' : 'companion.freeze')}</button>
            {props.presentation === 'window' ? (
              <>
                <button type="button" onClick={() => setFullScreen(true)}>{t('companion.fullscreen')}</button>
                <button type="button" onClick={props.onToggleTheme}>{t('companion.theme')}</button>
                <WindowPinButton />
              </>
            ) : (
              <button type="button" onClick={props.onClose}>{t('common.close')}</button>
            )}
          </div>
        </header>
      )}
      {optionsOpen && !fullScreen ? (
        <div ref={optionsPanel} className="read-window-options">
          <ViewOptionsMenu
            initialTab="read"
            scope="board"
            cardViewOptions={state.settings.cardViewOptions}
            onCardViewUpdate={() => undefined}
            readViewOptions={boardOptions}
            onReadViewUpdate={(options) => dispatchBoard(session, { type: 'UPDATE_READ_VIEW_OPTIONS', scope: { kind: 'board' }, options })}
            defaultSyntax={defaultSyntax}
            onDefaultSyntaxChange={(syntax) => dispatchBoard(session, { type: 'UPDATE_CARD_SYNTAX_DEFAULT', scope: { kind: 'board' }, syntax })}
          />
        </div>
      ) : null}
      <div className="read-window-totals">
        <button type="button" aria-label={`${t('companion.count.title')}: ${metricValue(prefs.metric)}`} onClick={open('totals')}>
          {metricValue(prefs.metric)}
        </button>
      </div>
      <div className="read-window-area" style={areaStyle} data-read-area="">
        <ReadViewBody embedded scope={scope} />
      </div>
      {menu ? <Menu page={page} anchor={menu.anchor} onClose={() => setMenu(null)} /> : null}
    </div>
  );
}
