// The toolbar's controls in their five groups, each present only when its condition holds.
import type { ReactNode } from 'react';
import { COLUMN_WIDTH_PRESETS, COUNT_MODES, COUNT_SCOPES, type Board } from '../document';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import type { FocusMode } from '../document-state/viewPreferences';
import { sortBoardItems } from '../editing';
import { openHelp } from '../help';
import {
  AppWindowIcon,
  SparklesIcon,
  BookOpenIcon,
  BookOpenTextIcon,
  ChevronsDownUpIcon,
  FilesIcon,
  FocusIcon,
  GitGraphIcon,
  HashIcon,
  HelpIcon,
  ListTreeIcon,
  MoonIcon,
  MoveHorizontalIcon,
  PlayIcon,
  RefreshIcon,
  SearchIcon,
  SettingsIcon,
  ShareIcon,
  SortIcon,
  SquareIcon,
  SunIcon,
  TextLargerIcon,
  TextResetIcon,
  TextSmallerIcon,
} from '../icons';
import { openDocumentWindow, openNewWindow } from '../windows';
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import { nextWidthPreset } from '../board/model/columnFacts';
import { cycleCountMode } from '../counts';
import { setTheme } from '../workspace/theme';
import { shortcutAriaKeys, shortcutLabel } from '../shortcuts';
import type { MenuPage } from '../ui';
import type { HeaderTool } from './ToolButton';
import { sessionTool } from '../sessions/sessionTool';
import { QUICK_EXPORT_MODES, runQuickExport, type QuickExportMode } from '../export/quickExport';

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface ToolGroup {
  id: 'file' | 'edit' | 'display' | 'story' | 'preferences';
  tools: HeaderTool[];
}

export { QUICK_EXPORT_MODES };
const FOCUS_MODES: FocusMode[] = ['off', 'card', 'column'];
const TEXT_SCALE = { min: 0.8, max: 1.3, step: 0.1 };

export function setFocusMode(session: DocumentSession, mode: FocusMode): void {
  session.dispatch({ type: 'SET_FOCUS_MODE', mode });
}

export function textScaleAfter(current: number, change: 'down' | 'reset' | 'up'): number {
  if (change === 'reset') return 1;
  const next = current + (change === 'up' ? TEXT_SCALE.step : -TEXT_SCALE.step);
  return Math.round(Math.min(TEXT_SCALE.max, Math.max(TEXT_SCALE.min, next)) * 10) / 10;
}

export interface ToolContext {
  state: DocumentWindowState;
  session: DocumentSession;
  t: Translate;
  mapActive: boolean;
  navigatesInternally: boolean;
  openDrawer: () => void;
  reload: () => void;
  optionHeld: boolean;
  /** The outline is shown beside the board. */
  outlineVisible?: boolean;
  toggleOutline?: () => void;
  /** Play mode of this window, once its play host runs. */
  play?: { open: boolean; mode: 'beginning' | 'selected'; toggle: () => void; switchMode: () => void };
  /** The Read Window of this window, in separate-window mode. */
  readWindow?: { open: boolean; syncing: boolean; toggle: () => void };
  /** Opens the story graph of the active board. */
  openStoryGraph?: () => void;
  /** The AI panel of this window. */
  aiPanel?: { visible: boolean; toggle: () => void; shortcut: string; badge?: ReactNode };
}

// The header is drawn on every change of the window's state, a key typed among them; whether
// sorting would move a card is asked once per board and minute (overdue dates move with time),
// not on every draw.
const sortAnswers = new WeakMap<Board, { minute: number; moves: boolean }>();

export function sortMovesCards(board: Board, now: Date = new Date()): boolean {
  const minute = Math.floor(now.getTime() / 60_000);
  const known = sortAnswers.get(board);
  if (known && known.minute === minute) return known.moves;
  const moves = sortBoardItems(board, now) !== board;
  sortAnswers.set(board, { minute, moves });
  return moves;
}

export function headerToolGroups(ctx: ToolContext): ToolGroup[] {
  const { state, session, t } = ctx;
  const dispatch = (action: Parameters<typeof dispatchBoard>[1]) => dispatchBoard(session, action);
  const hasDocument = state.documentHandle !== null;
  const board = hasDocument ? state.boards[state.activeBoard] : undefined;
  const onBoard = !!board && !ctx.mapActive;
  const locked = editingLocked(state);
  const external = state.windowMode === 'external';
  const file: HeaderTool[] = [];
  if (external)
    file.push({
      id: 'newWindow',
      label: t(ctx.optionHeld && hasDocument ? 'header.toolbar.openReadOnlyWindow' : 'header.toolbar.newWindow'),
      icon: AppWindowIcon,
      onClick: (event) => {
        if (event.altKey && state.documentHandle) void openDocumentWindow(state.documentHandle, { readOnly: true });
        else void openNewWindow();
      },
    });
  if (!external && hasDocument) file.push({ id: 'documents', label: t('header.toolbar.documents'), icon: FilesIcon, onClick: ctx.openDrawer });
  const session_ = sessionTool(state, t, ctx.navigatesInternally);
  if (session_) file.push(session_);
  if (hasDocument) file.push({ id: 'reload', label: t('header.toolbar.reload'), icon: RefreshIcon, onClick: ctx.reload });
  if (onBoard) {
    const mode = storedQuickExportMode();
    const run = (m: QuickExportMode) => void runQuickExport(m, state, board!, t);
    file.push({
      id: 'export',
      label: t('header.toolbar.exportCopy'),
      icon: ShareIcon,
      onClick: () => run(storedQuickExportMode()),
      options: (): MenuPage => ({
        id: 'quickExport',
        title: t('header.toolbar.exportCopy'),
        sections: [
          {
            id: 'modes',
            items: [
              {
                kind: 'choices',
                id: 'mode',
                label: t('header.quickExport.title'),
                choices: QUICK_EXPORT_MODES.map((m) => ({
                  id: m,
                  label: t(`header.quickExport.modes.${m}`),
                  checked: m === mode,
                  onSelect: () => {
                    storeQuickExportMode(m);
                    run(m);
                  },
                })),
              },
            ],
          },
        ],
      }),
    });
  }

  const edit: HeaderTool[] = [];
  if (board) edit.push({ id: 'find', label: t('header.toolbar.findReplace'), icon: SearchIcon, onClick: () => window.dispatchEvent(new CustomEvent('open-find-replace')) });
  if (onBoard)
    edit.push({
      id: 'sort',
      label: t('header.toolbar.sort'),
      icon: SortIcon,
      disabled: locked || !sortMovesCards(board!),
      onClick: () => dispatch({ type: 'SORT_BOARD_ITEMS', boardIndex: state.activeBoard }),
    });

  const display: HeaderTool[] = [];
  if (hasDocument && !ctx.mapActive) {
    const scale = state.settings.textScale;
    const setScale = (change: 'down' | 'reset' | 'up') => dispatch({ type: 'UPDATE_SETTINGS', settings: { textScale: textScaleAfter(scale, change) } });
    display.push(
      { id: 'textSmaller', label: t('header.toolbar.textSmaller'), icon: TextSmallerIcon, disabled: locked || scale <= TEXT_SCALE.min, onClick: () => setScale('down') },
      { id: 'textReset', label: t('header.toolbar.textReset'), icon: TextResetIcon, disabled: locked || scale === 1, onClick: () => setScale('reset') },
      { id: 'textLarger', label: t('header.toolbar.textLarger'), icon: TextLargerIcon, disabled: locked || scale >= TEXT_SCALE.max, onClick: () => setScale('up') },
    );
  }
  if (onBoard) {
    const widthDefault = board!.settings.columnWidth.default;
    const counts = state.settings.countStats;
    display.push(
      {
        id: 'columnWidth',
        label: t('header.toolbar.columnWidth'),
        icon: MoveHorizontalIcon,
        disabled: locked,
        onClick: () => dispatch({ type: 'SET_BOARD_COLUMN_WIDTH_DEFAULT', boardIndex: state.activeBoard, preset: nextWidthPreset(widthDefault) }),
        options: () => ({
          id: 'width',
          title: t('header.toolbar.columnWidth'),
          sections: [
            {
              id: 'presets',
              items: [
                {
                  kind: 'choices',
                  id: 'preset',
                  label: t('header.toolbar.columnWidth'),
                  choices: COLUMN_WIDTH_PRESETS.map((p) => ({
                    id: p,
                    label: t(`column.width.presets.${p}`),
                    checked: widthDefault === p,
                    disabled: locked,
                    onSelect: () => dispatch({ type: 'SET_BOARD_COLUMN_WIDTH_DEFAULT', boardIndex: state.activeBoard, preset: p }),
                  })),
                },
              ],
            },
          ],
        }),
      },
      {
        id: 'collapse',
        label: t('header.toolbar.collapse'),
        icon: ChevronsDownUpIcon,
        pressed: state.collapsedBoards[board!.id] === true,
        onClick: () => dispatch({ type: 'TOGGLE_BOARD_CARD_COLLAPSE', boardId: board!.id }),
      },
      {
        id: 'counts',
        label: t('header.toolbar.counts'),
        icon: HashIcon,
        disabled: locked,
        onClick: () => dispatch({ type: 'UPDATE_SETTINGS', settings: { countStats: { ...counts, cardCountMode: cycleCountMode(counts.cardCountMode) } } }),
        options: () => ({
          id: 'counts',
          title: t('header.toolbar.counts'),
          sections: [
            {
              id: 'counts',
              items: [
                {
                  kind: 'choices',
                  id: 'mode',
                  label: t('column.count.modesLabel'),
                  choices: COUNT_MODES.map((m) => ({ id: m, label: t(`column.count.modes.${m}`), checked: counts.cardCountMode === m, disabled: locked, onSelect: () => dispatch({ type: 'UPDATE_SETTINGS', settings: { countStats: { ...counts, cardCountMode: m } } }) })),
                },
                {
                  kind: 'choices',
                  id: 'scope',
                  label: t('column.count.scopesLabel'),
                  choices: COUNT_SCOPES.map((s) => ({ id: s, label: t(`column.count.scopes.${s}`), checked: counts.cardCountScope === s, disabled: locked, onSelect: () => dispatch({ type: 'UPDATE_SETTINGS', settings: { countStats: { ...counts, cardCountScope: s } } }) })),
                },
              ],
            },
          ],
        }),
      },
      ...(ctx.toggleOutline
        ? [{ id: 'outline', label: t('header.toolbar.outline'), icon: ListTreeIcon, pressed: ctx.outlineVisible === true, onClick: ctx.toggleOutline }]
        : []),
      {
        id: 'readView',
        label: t('header.toolbar.readView'),
        icon: BookOpenIcon,
        pressed: state.readView.active && state.readView.scope.kind === 'board',
        onClick: () => dispatch({ type: 'TOGGLE_READ_VIEW', scope: { kind: 'board' } }),
      },
    );
  }
  if (onBoard && external && ctx.readWindow) {
    const companion = ctx.readWindow;
    display.push({ id: 'readWindow', label: t('header.toolbar.readWindow'), icon: BookOpenTextIcon, pressed: companion.open && companion.syncing, onClick: companion.toggle });
  }
  if (hasDocument && ctx.aiPanel) {
    const ai = ctx.aiPanel;
    display.push({ id: 'aiWorkspace', label: t('ai.workspace.title'), shortcut: ai.shortcut, icon: SparklesIcon, pressed: ai.visible, onClick: ai.toggle, ...(ai.badge ? { badge: ai.badge } : {}) });
  }
  if (!ctx.mapActive) {
    const mode = state.focusMode;
    display.push({
      id: 'dimming',
      label: t('header.toolbar.dimming'),
      icon: FocusIcon,
      pressed: mode !== 'off',
      onClick: () => setFocusMode(session, FOCUS_MODES[(FOCUS_MODES.indexOf(mode) + 1) % FOCUS_MODES.length]!),
      options: () => ({
        id: 'dimming',
        title: t('header.toolbar.dimming'),
        sections: [
          {
            id: 'modes',
            items: [
              {
                kind: 'choices',
                id: 'mode',
                label: t('header.toolbar.dimming'),
                choices: FOCUS_MODES.map((m) => ({ id: m, label: t(`header.focusModes.${m}`), checked: mode === m, onSelect: () => setFocusMode(session, m) })),
              },
            ],
          },
        ],
      }),
    });
  }

  const preferences: HeaderTool[] = [
    {
      id: 'theme',
      label: t('header.toolbar.theme'),
      icon: state.theme === 'dark' ? MoonIcon : SunIcon,
      onClick: () => setTheme(session, state.theme === 'dark' ? 'light' : 'dark'),
    },
  ];
  if (hasDocument) {
    preferences.push(
      { id: 'settings', label: t('header.toolbar.settings'), icon: SettingsIcon, onClick: () => window.dispatchEvent(new CustomEvent('open-settings')) },
      {
        id: 'help',
        label: t('header.toolbar.help'),
        menuLabel: t('help.openHelp'),
        shortcut: shortcutLabel(t, 'openCloseHelp'),
        ariaKeys: shortcutAriaKeys(t, 'openCloseHelp'),
        icon: HelpIcon,
        onClick: () => openHelp(),
      },
    );
  }
  return [
    { id: 'file', tools: file },
    { id: 'edit', tools: edit },
    { id: 'display', tools: display },
    { id: 'story', tools: playTools(ctx, hasDocument && state.boards.length > 0) },
    { id: 'preferences', tools: preferences },
  ];
}

function playTools(ctx: ToolContext, available: boolean): HeaderTool[] {
  if (!available) return [];
  const tools: HeaderTool[] = [];
  const play = ctx.play;
  if (play) {
    const label = play.open
      ? ctx.t('playMode.window.stopPlay')
      : ctx.t(play.mode === 'beginning' ? 'playMode.window.playBeginning' : 'playMode.window.playSelected');
    // A right-click switches where play starts.
    tools.push({ id: 'play', label, icon: play.open ? SquareIcon : PlayIcon, pressed: play.open, onClick: play.toggle, onContextMenu: play.switchMode });
  }
  if (ctx.openStoryGraph) tools.push({ id: 'storyGraph', label: ctx.t('window.roles.storyGraph'), icon: GitGraphIcon, onClick: ctx.openStoryGraph });
  return tools;
}

export const QUICK_EXPORT_MODE_KEY = 'kanban_board_quick_export_mode';

function storeQuickExportMode(mode: QuickExportMode): void {
  try {
    localStorage.setItem(QUICK_EXPORT_MODE_KEY, mode);
  } catch {
    // A full or refused storage only forgets the choice.
  }
}

export function storedQuickExportMode(): QuickExportMode {
  try {
    const value = localStorage.getItem(QUICK_EXPORT_MODE_KEY);
    return (QUICK_EXPORT_MODES as readonly string[]).includes(value ?? '') ? (value as (typeof QUICK_EXPORT_MODES)[number]) : 'file-markdown';
  } catch {
    return 'file-markdown';
  }
}
