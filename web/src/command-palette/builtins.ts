// The built-in commands of the board workspace: one table of declarations. Titles and
// descriptions come from `commandPalette.commands.<id>` and `commandPalette.descriptions.<id>`,
// the keys shown from the shortcut catalogue entry named in `shortcut`.
import { editingLocked } from '../board/boardDispatch';
import { nextWidthPreset } from '../board/model/columnFacts';
import { readSelection, selectedIds } from '../board/model/selection';
import { planDuplicate, planMove, planMoveToDone } from '../cards/cardCommands';
import { COLUMN_WIDTH_PRESETS, TINT_NAMES, type Board, type Card } from '../document';
import { createDefaultHeadingOutline, type HeadingOutline } from '../document/headingOutline';
import { MANUAL_SAVE_REQUEST_EVENT } from '../document-state/documentSession';
import { sortBoardItems, type CardPatch } from '../editing';
import { visibleItemIndices } from '../filter';
import { openHelp } from '../help/openHelp';
import { invoke } from '../bridge';
import { textScaleAfter } from '../header/headerTools';
import type { FocusMode } from '../document-state/viewPreferences';
import { shortcutLabel } from '../shortcuts';
import { openNewWindow } from '../windows';
import {
  batchEditCards,
  requestBoardCommand,
  requestColumnCommand,
  requestItemCommand,
  requestSelectionCommand,
} from '../workspace-commands';
import {
  blurValues,
  columnRawMode,
  countModeValues,
  playValues,
  rawValues,
  syntaxValues,
  tagVisibilityValues,
  tintValues,
  valueCommands,
} from './optionCommands';
import type { CommandContext, CommandSection, CommandView, PaletteCommand } from './types';

export type BuiltInCommandId =
  | 'openAbout' | 'openHelp' | 'toggleTheme' | 'undo' | 'redo' | 'openNewWindow' | 'returnHome'
  | 'saveNow'
  | 'rawMode.board' | 'rawMode.read' | 'rawMode.column' | 'rawMode.readColumn' | 'cardFormat.board' | 'cardFormat.column'
  | 'headingOutline.enabled' | 'headingOutline.indent' | 'headingOutline.colors' | 'headingOutline.showInPlay'
  | 'setCardCountMode' | 'setTagVisibility'
  | 'toggleReadView' | 'cycleFocusMode' | 'setFocusMode' | 'toggleBoardPanel' | 'cycleBoardWidth' | 'columnWidth'
  | 'increaseTextSize' | 'decreaseTextSize' | 'resetTextSize' | 'toggleBoardCardCollapse'
  | 'focusBoardPanel' | 'focusMainArea'
  | 'board.addAbove' | 'board.addBelow' | 'board.rename' | 'board.pasteColumn' | 'board.togglePlay' | 'board.toggleExport' | 'createBoard'
  | 'sortBoardsAlpha' | 'sortBoardItems' | 'duplicateBoardAbove' | 'duplicateBoardBelow' | 'moveBoardUp' | 'moveBoardDown'
  | 'deleteCurrentBoard' | 'switchToBoard'
  | 'column.rename' | 'column.cut' | 'column.copy' | 'column.pasteLeft' | 'column.pasteRight' | 'column.addLeft'
  | 'column.addRight' | 'column.moveFirst' | 'column.moveLast' | 'column.play' | 'column.tint' | 'toggleColumnCardCollapse' | 'toggleColumnReadView'
  | 'createColumn' | 'sortColumnItems' | 'duplicateColumnLeft' | 'duplicateColumnRight' | 'moveColumnLeft'
  | 'moveColumnRight' | 'deleteFocusedColumn'
  | 'card.cut' | 'card.copy' | 'card.copyText' | 'card.copyLink' | 'card.copyAsInstance' | 'card.convertToCopy'
  | 'card.createGroup' | 'card.ungroup' | 'card.removeFromGroup' | 'card.paste' | 'card.moveTo' | 'card.importance'
  | 'card.tint' | 'card.blur' | 'card.syntax' | 'card.play' | 'editFocusedItem' | 'archiveFocusedItem' | 'deleteFocusedItem' | 'moveItemUp' | 'moveItemDown'
  | 'moveItemLeft' | 'moveItemRight' | 'duplicateCard' | 'moveItemToDone' | 'toggleItemContentCollapse' | 'addCard'
  | 'clearArchive'
  | 'selection.selectAllInColumn' | 'selection.moveTo' | 'selection.copy' | 'selection.copyText' | 'selection.cut'
  | 'selection.duplicate' | 'selection.group' | 'selection.merge' | 'selection.collapse' | 'selection.archive' | 'selection.delete'
  | 'clearSelection'
  | 'focusFilter' | 'clearFilter' | 'openFindReplace';

interface Declaration {
  id: BuiltInCommandId;
  section: CommandSection;
  shortcut?: string;
  views?: readonly CommandView[];
  keywords?: readonly string[];
  /** Changes the document: refused while it is read-only or in conflict. */
  edits?: boolean;
  /** Aimed at the focused card (or column): needs the main panel and something focused. */
  target?: 'card' | 'column' | 'selection';
  isAvailable?: (ctx: CommandContext) => boolean;
  run?: (ctx: CommandContext) => void;
  subCommands?: (ctx: CommandContext) => PaletteCommand[];
  usesEditorDraft?: boolean;
  availableOnStartScreen?: boolean;
}

export const NOT_ON_SCREEN_KEY = 'commandPalette.notOnScreen';
/** Asks the header to take the window back to the start screen, with its questions. */
export const RETURN_HOME_REQUEST = 'tessmarch:return-home-request';

const board = (ctx: CommandContext): Board | undefined => ctx.state.boards[ctx.state.activeBoard];
const onMain = (ctx: CommandContext) => ctx.state.activePanel === 'main';

function focusedCard(ctx: CommandContext): Card | null {
  const s = ctx.state;
  if (!onMain(ctx) || s.focusedItemIndex === null) return null;
  return board(ctx)?.columns[s.focusedColumnIndex]?.items[s.focusedItemIndex] ?? null;
}

function focusedColumn(ctx: CommandContext) {
  return onMain(ctx) ? (board(ctx)?.columns[ctx.state.focusedColumnIndex] ?? null) : null;
}

function place(ctx: CommandContext) {
  return { boardIndex: ctx.state.activeBoard, columnIndex: ctx.state.focusedColumnIndex, itemIndex: ctx.state.focusedItemIndex ?? 0 };
}

function notOnScreen(ctx: CommandContext, handled: boolean): void {
  if (!handled) ctx.notify(ctx.t(NOT_ON_SCREEN_KEY));
}

const cardRequest = (command: string) => (ctx: CommandContext) => {
  const card = focusedCard(ctx);
  if (card) notOnScreen(ctx, requestItemCommand({ itemId: card.id, command }));
};

const columnRequest = (command: string) => (ctx: CommandContext) => {
  const column = focusedColumn(ctx);
  if (column) notOnScreen(ctx, requestColumnCommand({ columnId: column.id, command }));
};

const selectionRequest = (command: string) => (ctx: CommandContext) => {
  notOnScreen(ctx, requestSelectionCommand({ command }));
};

const boardRequest = (command: string) => (ctx: CommandContext) => {
  const b = board(ctx);
  if (b) notOnScreen(ctx, requestBoardCommand({ boardId: b.id, command }));
};

function dispatchPlan(ctx: CommandContext, action: ReturnType<typeof planMove>): void {
  if (action) ctx.dispatch(action);
}

function hasSelection(ctx: CommandContext): boolean {
  return selectedIds(readSelection(ctx.state.selection)).length > 0;
}

/** The focused card, or the selection it belongs to, edited as one batch. */
function editTargets(ctx: CommandContext, fields: CardPatch): void {
  const card = focusedCard(ctx);
  const ids = selectedIds(readSelection(ctx.state.selection));
  const targets = card && !ids.includes(card.id) ? [card.id] : ids.length > 0 ? ids : card ? [card.id] : [];
  const action = batchEditCards(ctx.state, ctx.state.activeBoard, targets, fields);
  if (action) ctx.dispatch(action);
}

function sub(parent: string, id: string, title: string, run: (ctx: CommandContext) => void, section: CommandSection, available = true): PaletteCommand {
  return { id: `${parent}.${id}`, title, section, isAvailable: () => available, run };
}

const addBoardAt = (offset: number) => (ctx: CommandContext) => {
  ctx.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
  window.dispatchEvent(new CustomEvent('kanban-board-panel-add-request', { detail: { insertIndex: ctx.state.activeBoard + offset } }));
};


const BOARD_AND_READ: readonly CommandView[] = ['board', 'read'];
const prop = (ctx: CommandContext, name: string) => ctx.t(`commandPalette.properties.${name}`);

/** A column whose own look and story flags may be set: not the archive. */
function editableColumn(ctx: CommandContext) {
  const column = focusedColumn(ctx);
  return column && !column.isArchive ? column : null;
}

function rawModeDeclaration(target: 'board' | 'read' | 'column' | 'readColumn'): Declaration {
  const id = `rawMode.${target}` as BuiltInCommandId;
  const cards = target === 'board' || target === 'column';
  const perColumn = target === 'column' || target === 'readColumn';
  const current = (c: CommandContext): boolean => {
    if (!perColumn) return cards ? c.state.settings.cardViewOptions.rawMode : c.state.settings.readViewOptions.rawMode;
    const b = board(c);
    const column = focusedColumn(c);
    return b && column ? columnRawMode(b, column, cards ? 'board' : 'read', c) : false;
  };
  return {
    id,
    section: 'view',
    edits: true,
    views: BOARD_AND_READ,
    target: perColumn ? 'column' : undefined,
    keywords: ['raw', 'source', 'markdown', 'rendered'],
    subCommands: (ctx) =>
      valueCommands(id, 'view', ctx, prop(ctx, `rawMode.${target}`), rawValues(ctx.t), (c, rawMode) => {
        const column = focusedColumn(c);
        if (perColumn && !column) return;
        const scope = perColumn ? { kind: 'column' as const, columnId: column!.id } : { kind: 'board' as const };
        c.dispatch(cards ? { type: 'UPDATE_CARD_VIEW_OPTIONS', scope, options: { rawMode } } : { type: 'UPDATE_READ_VIEW_OPTIONS', scope, options: { rawMode } });
      }, current),
  };
}

function headingOutlineToggle(field: 'enabled' | 'indent' | 'colors' | 'showInPlay'): Declaration {
  const outline = (c: CommandContext): HeadingOutline => board(c)?.settings.headingOutline ?? createDefaultHeadingOutline();
  return {
    id: `headingOutline.${field}` as BuiltInCommandId,
    section: 'view',
    edits: true,
    views: BOARD_AND_READ,
    keywords: ['heading', 'outline', 'hierarchy'],
    // The other switches only matter while the outline is on.
    isAvailable: (c) => !!board(c) && (field === 'enabled' || outline(c).enabled),
    run: (c) => {
      if (!board(c)) return;
      const now = outline(c);
      c.dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex: c.state.activeBoard, settings: { headingOutline: { ...now, [field]: !now[field] } } });
    },
  };
}

const DECLARATIONS: Declaration[] = [
  // Global
  { id: 'openAbout', section: 'global', availableOnStartScreen: true, run: () => void invoke('show_about', {}).catch(() => undefined) },
  { id: 'openHelp', section: 'global', shortcut: 'openCloseHelp', run: () => openHelp() },
  { id: 'toggleTheme', section: 'global', keywords: ['dark', 'light', 'theme'], run: () => undefined },
  {
    id: 'undo',
    section: 'global',
    shortcut: 'undo',
    isAvailable: (ctx) => ctx.state.undoStack.length > 0 && ctx.state.fileConflict === null,
    run: (ctx) => ctx.dispatch({ type: 'UNDO' }),
  },
  {
    id: 'redo',
    section: 'global',
    shortcut: 'redo',
    isAvailable: (ctx) => ctx.state.redoStack.length > 0 && ctx.state.fileConflict === null,
    run: (ctx) => ctx.dispatch({ type: 'REDO' }),
  },
  {
    id: 'openNewWindow',
    section: 'global',
    shortcut: 'openNewWindow',
    isAvailable: (ctx) => !ctx.surface.presentsInternally,
    run: () => void openNewWindow().catch(() => undefined),
  },
  { id: 'returnHome', section: 'global', keywords: ['home', 'start', 'welcome'], run: () => window.dispatchEvent(new CustomEvent(RETURN_HOME_REQUEST)) },
  // Document
  { id: 'saveNow', section: 'document', shortcut: 'saveImmediately', keywords: ['save', 'write'], run: () => window.dispatchEvent(new CustomEvent(MANUAL_SAVE_REQUEST_EVENT)) },
  // View
  rawModeDeclaration('board'),
  rawModeDeclaration('read'),
  rawModeDeclaration('column'),
  rawModeDeclaration('readColumn'),
  {
    id: 'cardFormat.board',
    section: 'view',
    edits: true,
    views: BOARD_AND_READ,
    keywords: ['syntax', 'format', 'markdown', 'fountain'],
    subCommands: (ctx) =>
      valueCommands('cardFormat.board', 'view', ctx, prop(ctx, 'cardFormat.board'), syntaxValues(ctx.t, false), (c, syntax) =>
        c.dispatch({ type: 'UPDATE_CARD_SYNTAX_DEFAULT', scope: { kind: 'board' }, syntax }), (c) => c.state.settings.cardSyntax),
  },
  {
    id: 'cardFormat.column',
    section: 'view',
    edits: true,
    target: 'column',
    views: BOARD_AND_READ,
    keywords: ['syntax', 'format', 'markdown', 'fountain'],
    subCommands: (ctx) =>
      valueCommands('cardFormat.column', 'view', ctx, prop(ctx, 'cardFormat.column'), syntaxValues(ctx.t, true), (c, syntax) => {
        const column = focusedColumn(c);
        if (column) c.dispatch({ type: 'UPDATE_CARD_SYNTAX_DEFAULT', scope: { kind: 'column', columnId: column.id }, syntax });
      }, (c) => {
        const column = focusedColumn(c);
        return column ? (board(c)?.settings.cardSyntaxColumns[column.name] ?? null) : null;
      }),
  },
  headingOutlineToggle('enabled'),
  headingOutlineToggle('indent'),
  headingOutlineToggle('colors'),
  headingOutlineToggle('showInPlay'),
  { id: 'toggleReadView', section: 'view', shortcut: 'toggleReadView', views: ['board', 'read'], run: (ctx) => ctx.dispatch({ type: 'TOGGLE_READ_VIEW', scope: { kind: 'board' } }) },
  { id: 'cycleFocusMode', section: 'view', keywords: ['dimming', 'focus'], views: ['board', 'read'] },
  {
    id: 'setFocusMode',
    section: 'view',
    keywords: ['dimming', 'focus'],
    views: ['board', 'read'],
    subCommands: (ctx) => FOCUS_MODES.map((m) => sub('setFocusMode', m, ctx.t(`header.focusModes.${m}`), () => undefined, 'view')),
  },
  { id: 'toggleBoardPanel', section: 'view', shortcut: 'toggleBoardPanel', run: (ctx) => ctx.dispatch({ type: 'TOGGLE_BOARD_PANEL' }) },
  {
    id: 'cycleBoardWidth',
    section: 'view',
    shortcut: 'cycleBoardWidth',
    edits: true,
    views: ['board'],
    run: (ctx) => {
      const b = board(ctx);
      if (b) ctx.dispatch({ type: 'SET_BOARD_COLUMN_WIDTH_DEFAULT', boardIndex: ctx.state.activeBoard, preset: nextWidthPreset(b.settings.columnWidth.default) });
    },
  },
  {
    id: 'columnWidth',
    section: 'view',
    edits: true,
    target: 'column',
    views: ['board'],
    subCommands: (ctx) =>
      COLUMN_WIDTH_PRESETS.filter((p) => p !== 'full_width').map((preset) =>
        sub('columnWidth', preset, ctx.t('commandPalette.commands.columnWidthPreset', { label: ctx.t(`column.width.presets.${preset}`) }), (c) =>
          c.dispatch({ type: 'SET_COLUMN_WIDTH_OVERRIDE', boardIndex: c.state.activeBoard, columnIndex: c.state.focusedColumnIndex, preset }),
        'view'),
      ),
  },
  { id: 'increaseTextSize', section: 'view', edits: true, run: (ctx) => ctx.dispatch({ type: 'UPDATE_SETTINGS', settings: { textScale: textScaleAfter(ctx.state.settings.textScale, 'up') } }) },
  { id: 'decreaseTextSize', section: 'view', edits: true, run: (ctx) => ctx.dispatch({ type: 'UPDATE_SETTINGS', settings: { textScale: textScaleAfter(ctx.state.settings.textScale, 'down') } }) },
  { id: 'resetTextSize', section: 'view', edits: true, run: (ctx) => ctx.dispatch({ type: 'UPDATE_SETTINGS', settings: { textScale: 1 } }) },
  {
    id: 'toggleBoardCardCollapse',
    section: 'view',
    views: ['board'],
    run: (ctx) => {
      const b = board(ctx);
      if (b) ctx.dispatch({ type: 'TOGGLE_BOARD_CARD_COLLAPSE', boardId: b.id });
    },
  },
  {
    id: 'setCardCountMode',
    section: 'view',
    edits: true,
    views: BOARD_AND_READ,
    keywords: ['count', 'words', 'characters'],
    subCommands: (ctx) =>
      valueCommands('setCardCountMode', 'view', ctx, prop(ctx, 'countMode'), countModeValues(ctx.t), (c, cardCountMode) =>
        c.dispatch({ type: 'UPDATE_SETTINGS', settings: { countStats: { ...c.state.settings.countStats, cardCountMode } } }), (c) => c.state.settings.countStats.cardCountMode),
  },
  {
    id: 'setTagVisibility',
    section: 'view',
    edits: true,
    views: ['board'],
    keywords: ['tags', 'hide', 'show'],
    subCommands: (ctx) =>
      valueCommands('setTagVisibility', 'view', ctx, prop(ctx, 'tagVisibility'), tagVisibilityValues(ctx.t), (c, tagVisibility) =>
        c.dispatch({ type: 'UPDATE_CARD_VIEW_OPTIONS', scope: { kind: 'board' }, options: { tagVisibility } }), (c) => c.state.settings.cardViewOptions.tagVisibility),
  },
  // Navigation
  {
    id: 'focusBoardPanel',
    section: 'navigation',
    run: (ctx) => {
      ctx.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
      requestAnimationFrame(() => document.querySelector<HTMLElement>(`[data-board-panel] [data-board-index="${ctx.state.focusedBoardIndex}"], [data-board-panel] [aria-current="true"]`)?.focus());
    },
  },
  {
    id: 'focusMainArea',
    section: 'navigation',
    run: (ctx) => {
      ctx.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
      const s = ctx.state;
      requestAnimationFrame(() => {
        const column = document.querySelector<HTMLElement>(`[data-board-column][data-column-index="${s.focusedColumnIndex}"]`);
        const card = s.focusedItemIndex === null ? null : column?.querySelector<HTMLElement>(`[data-item-index="${s.focusedItemIndex}"] [data-card-root]`);
        (card ?? column ?? document.querySelector<HTMLElement>('[data-board-column]'))?.focus();
      });
    },
  },
  // Boards
  { id: 'board.addAbove', section: 'boards', shortcut: 'addBoardAbove', edits: true, run: addBoardAt(0) },
  { id: 'board.addBelow', section: 'boards', shortcut: 'addBoardBelow', edits: true, run: addBoardAt(1) },
  { id: 'board.rename', section: 'boards', edits: true, run: boardRequest('rename') },
  { id: 'board.pasteColumn', section: 'boards', edits: true, run: boardRequest('pasteColumn') },
  {
    id: 'board.togglePlay',
    section: 'boards',
    edits: true,
    keywords: ['play', 'story'],
    isAvailable: (ctx) => !!board(ctx),
    run: (ctx) => {
      const b = board(ctx);
      if (b) ctx.dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex: ctx.state.activeBoard, settings: { playIncluded: b.settings.playIncluded !== true } });
    },
  },
  { id: 'board.toggleExport', section: 'boards', edits: true, run: boardRequest('toggleExportIncluded') },
  { id: 'createBoard', section: 'boards', shortcut: 'createBoard', edits: true, run: () => window.dispatchEvent(new CustomEvent('kanban-board-panel-add-request', { detail: {} })) },
  { id: 'sortBoardsAlpha', section: 'boards', edits: true, isAvailable: (ctx) => ctx.state.boards.length > 1, run: (ctx) => ctx.dispatch({ type: 'SORT_BOARDS_ALPHA' }) },
  {
    id: 'sortBoardItems',
    section: 'boards',
    edits: true,
    isAvailable: (ctx) => !!board(ctx) && sortBoardItems(board(ctx)!) !== board(ctx),
    run: (ctx) => ctx.dispatch({ type: 'SORT_BOARD_ITEMS', boardIndex: ctx.state.activeBoard }),
  },
  { id: 'duplicateBoardAbove', section: 'boards', edits: true, run: (ctx) => ctx.dispatch({ type: 'DUPLICATE_BOARD', index: ctx.state.activeBoard, insertIndex: ctx.state.activeBoard }) },
  { id: 'duplicateBoardBelow', section: 'boards', edits: true, run: (ctx) => ctx.dispatch({ type: 'DUPLICATE_BOARD', index: ctx.state.activeBoard, insertIndex: ctx.state.activeBoard + 1 }) },
  {
    id: 'moveBoardUp',
    section: 'boards',
    shortcut: 'moveBoard',
    edits: true,
    isAvailable: (ctx) => ctx.state.activeBoard > 0,
    run: (ctx) => ctx.dispatch({ type: 'REORDER_BOARDS', fromIndex: ctx.state.activeBoard, toIndex: ctx.state.activeBoard - 1 }),
  },
  {
    id: 'moveBoardDown',
    section: 'boards',
    edits: true,
    isAvailable: (ctx) => ctx.state.activeBoard < ctx.state.boards.length - 1,
    run: (ctx) => ctx.dispatch({ type: 'REORDER_BOARDS', fromIndex: ctx.state.activeBoard, toIndex: ctx.state.activeBoard + 1 }),
  },
  { id: 'deleteCurrentBoard', section: 'boards', shortcut: 'deleteBoard', edits: true, run: boardRequest('delete') },
  {
    id: 'switchToBoard',
    section: 'boards',
    keywords: ['board', 'go'],
    subCommands: (ctx) =>
      ctx.state.boards.map((b, index) =>
        sub('switchToBoard', b.id, ctx.t('commandPalette.commands.switchToBoardNamed', { name: b.name }), (c) => c.dispatch({ type: 'SET_ACTIVE_BOARD', index }), 'boards', index !== ctx.state.activeBoard),
      ),
  },
  // Columns
  { id: 'column.rename', section: 'columns', shortcut: 'renameColumn', edits: true, target: 'column', run: columnRequest('rename') },
  { id: 'column.cut', section: 'columns', edits: true, target: 'column', run: columnRequest('cut') },
  { id: 'column.copy', section: 'columns', target: 'column', run: columnRequest('copy') },
  { id: 'column.pasteLeft', section: 'columns', edits: true, target: 'column', run: columnRequest('pasteLeft') },
  { id: 'column.pasteRight', section: 'columns', edits: true, target: 'column', run: columnRequest('pasteRight') },
  { id: 'column.addLeft', section: 'columns', edits: true, target: 'column', run: columnRequest('addLeft') },
  { id: 'column.addRight', section: 'columns', edits: true, target: 'column', run: columnRequest('addRight') },
  { id: 'column.moveFirst', section: 'columns', edits: true, target: 'column', run: columnRequest('moveFirst') },
  { id: 'column.moveLast', section: 'columns', edits: true, target: 'column', run: columnRequest('moveLast') },
  {
    id: 'column.play',
    section: 'columns',
    edits: true,
    target: 'column',
    keywords: ['play', 'story'],
    isAvailable: (ctx) => !!editableColumn(ctx),
    subCommands: (ctx) =>
      valueCommands('column.play', 'columns', ctx, prop(ctx, 'columnPlay'), playValues(ctx.t, false), (c, play) => {
        if (editableColumn(c)) c.dispatch({ type: 'SET_COLUMN_PLAY', boardIndex: c.state.activeBoard, columnIndex: c.state.focusedColumnIndex, play: play === true });
      }, (c) => editableColumn(c)?.play ?? null),
  },
  {
    id: 'column.tint',
    section: 'columns',
    edits: true,
    target: 'column',
    keywords: ['colour', 'color', 'tint'],
    isAvailable: (ctx) => !!editableColumn(ctx),
    subCommands: (ctx) =>
      valueCommands('column.tint', 'columns', ctx, prop(ctx, 'columnTint'), tintValues(ctx.t, 'column.menu.tintDefault', 'column.tints'), (c, tint) => {
        if (editableColumn(c)) c.dispatch({ type: 'SET_COLUMN_TINT', boardIndex: c.state.activeBoard, columnIndex: c.state.focusedColumnIndex, tint });
      }, (c) => editableColumn(c)?.tint ?? null),
  },
  {
    id: 'toggleColumnCardCollapse',
    section: 'columns',
    target: 'column',
    run: (ctx) => {
      const column = focusedColumn(ctx);
      if (column) ctx.dispatch({ type: 'TOGGLE_COLUMN_CARD_COLLAPSE', columnId: column.id });
    },
  },
  {
    id: 'toggleColumnReadView',
    section: 'columns',
    target: 'column',
    run: (ctx) => {
      const column = focusedColumn(ctx);
      if (column) ctx.dispatch({ type: 'TOGGLE_READ_VIEW', scope: { kind: 'column', columnId: column.id } });
    },
  },
  { id: 'createColumn', section: 'columns', shortcut: 'createColumn', edits: true, target: 'column', run: columnRequest('addRight') },
  {
    id: 'sortColumnItems',
    section: 'columns',
    edits: true,
    target: 'column',
    run: (ctx) => ctx.dispatch({ type: 'SORT_COLUMN_ITEMS', boardIndex: ctx.state.activeBoard, columnIndex: ctx.state.focusedColumnIndex }),
  },
  { id: 'duplicateColumnLeft', section: 'columns', shortcut: 'duplicateColumn', edits: true, target: 'column', run: columnRequest('duplicateLeft') },
  { id: 'duplicateColumnRight', section: 'columns', edits: true, target: 'column', run: columnRequest('duplicateRight') },
  { id: 'moveColumnLeft', section: 'columns', shortcut: 'moveColumn', edits: true, target: 'column', run: columnRequest('moveLeft') },
  { id: 'moveColumnRight', section: 'columns', edits: true, target: 'column', run: columnRequest('moveRight') },
  { id: 'deleteFocusedColumn', section: 'columns', shortcut: 'deleteEmptyColumn', edits: true, target: 'column', run: columnRequest('delete') },
  // Cards
  { id: 'card.cut', section: 'cards', shortcut: 'cutCards', edits: true, target: 'card', run: cardRequest('cut') },
  { id: 'card.copy', section: 'cards', shortcut: 'copySelection', target: 'card', run: cardRequest('copyCard') },
  { id: 'card.copyText', section: 'cards', target: 'card', run: cardRequest('copyText') },
  { id: 'card.copyLink', section: 'cards', shortcut: 'copyCardLink', target: 'card', run: cardRequest('copyLink') },
  { id: 'card.copyAsInstance', section: 'cards', target: 'card', run: cardRequest('copyInstance') },
  { id: 'card.convertToCopy', section: 'cards', edits: true, target: 'card', isAvailable: (ctx) => !!focusedCard(ctx)?.linkId, run: cardRequest('convertToCopy') },
  { id: 'card.createGroup', section: 'cards', shortcut: 'groupOrUngroup', edits: true, target: 'card', isAvailable: (ctx) => focusedCard(ctx)?.kind !== 'group', run: cardRequest('group') },
  { id: 'card.ungroup', section: 'cards', shortcut: 'groupOrUngroup', edits: true, target: 'card', isAvailable: (ctx) => focusedCard(ctx)?.kind === 'group', run: cardRequest('ungroup') },
  { id: 'card.removeFromGroup', section: 'cards', edits: true, target: 'card', isAvailable: (ctx) => !!focusedCard(ctx)?.groupId, run: cardRequest('removeFromGroup') },
  {
    id: 'card.paste',
    section: 'cards',
    edits: true,
    target: 'card',
    subCommands: (ctx) =>
      (['top', 'above', 'below', 'bottom'] as const).map((p) =>
        sub('card.paste', p, ctx.t('commandPalette.commands.pasteAt', { position: ctx.t(`commandPalette.positions.${p}`) }), cardRequest(`paste${p[0]!.toUpperCase()}${p.slice(1)}`), 'cards'),
      ),
  },
  {
    id: 'card.moveTo',
    section: 'cards',
    edits: true,
    target: 'card',
    subCommands: (ctx) =>
      (board(ctx)?.columns ?? []).map((column, columnIndex) => ({
        ...sub('card.moveTo', column.id, column.name, (c) => {
          const card = focusedCard(c);
          if (card) notOnScreen(c, requestItemCommand({ itemId: card.id, command: 'moveTo', columnIndex }));
        }, 'cards', columnIndex !== ctx.state.focusedColumnIndex),
      })),
  },
  {
    id: 'card.importance',
    section: 'cards',
    edits: true,
    target: 'card',
    subCommands: (ctx) =>
      [0, 1, 2, 3].map((value) =>
        sub('card.importance', String(value), ctx.t('commandPalette.commands.propertyValue', { property: ctx.t('commandPalette.properties.importance'), value: String(value) }), (c) => editTargets(c, { important: value }), 'cards'),
      ),
  },
  {
    id: 'card.tint',
    section: 'cards',
    edits: true,
    target: 'card',
    subCommands: (ctx) =>
      [null, ...TINT_NAMES].map((tint) =>
        sub('card.tint', tint ?? 'none', ctx.t('commandPalette.commands.propertyValue', { property: ctx.t('commandPalette.properties.tint'), value: tint ?? ctx.t('commandPalette.properties.none') }), (c) => editTargets(c, { tint: tint ?? undefined }), 'cards'),
      ),
  },
  {
    id: 'card.blur',
    section: 'cards',
    edits: true,
    target: 'card',
    keywords: ['blur', 'hide', 'leitner'],
    subCommands: (ctx) => valueCommands('card.blur', 'cards', ctx, prop(ctx, 'blur'), blurValues(ctx.t), (c, blur) => editTargets(c, { blur: blur ?? undefined })),
  },
  {
    id: 'card.syntax',
    section: 'cards',
    edits: true,
    target: 'card',
    keywords: ['syntax', 'format', 'markdown', 'fountain'],
    subCommands: (ctx) => valueCommands('card.syntax', 'cards', ctx, prop(ctx, 'syntax'), syntaxValues(ctx.t, true), (c, syntax) => editTargets(c, { syntax: syntax ?? undefined })),
  },
  {
    id: 'card.play',
    section: 'cards',
    edits: true,
    target: 'card',
    keywords: ['play', 'story'],
    subCommands: (ctx) => valueCommands('card.play', 'cards', ctx, prop(ctx, 'play'), playValues(ctx.t, true), (c, play) => editTargets(c, { play: play ?? undefined })),
  },
  { id: 'editFocusedItem', section: 'cards', shortcut: 'editCard', edits: true, target: 'card', usesEditorDraft: true, run: cardRequest('edit') },
  { id: 'archiveFocusedItem', section: 'cards', shortcut: 'archiveCard', edits: true, target: 'card', run: cardRequest('archive') },
  { id: 'deleteFocusedItem', section: 'cards', shortcut: 'deleteCardPermanent', edits: true, target: 'card', run: cardRequest('delete') },
  ...(['up', 'down', 'left', 'right'] as const).map(
    (direction, i): Declaration => ({
      id: (['moveItemUp', 'moveItemDown', 'moveItemLeft', 'moveItemRight'] as const)[i]!,
      section: 'cards',
      shortcut: i === 0 ? 'moveCardWithin' : i === 2 ? 'moveCardAcross' : undefined,
      edits: true,
      target: 'card',
      run: (ctx) => {
        const b = board(ctx);
        if (b) dispatchPlan(ctx, planMove(b, place(ctx), direction));
      },
    }),
  ),
  {
    id: 'duplicateCard',
    section: 'cards',
    shortcut: 'duplicateCardVertical',
    edits: true,
    target: 'card',
    subCommands: (ctx) =>
      (['up', 'down', 'left', 'right'] as const).map((direction) =>
        sub('duplicateCard', direction, ctx.t(`commandPalette.commands.duplicateCardTo.${direction}`), (c) => {
          const b = board(c);
          if (b) dispatchPlan(c, planDuplicate(b, place(c), direction));
        }, 'cards'),
      ),
  },
  {
    id: 'moveItemToDone',
    section: 'cards',
    shortcut: 'moveToDone',
    edits: true,
    target: 'card',
    run: (ctx) => {
      const b = board(ctx);
      if (b) dispatchPlan(ctx, planMoveToDone(b, place(ctx)));
    },
  },
  { id: 'toggleItemContentCollapse', section: 'cards', edits: true, target: 'card', run: cardRequest('toggleContentCollapsed') },
  {
    id: 'addCard',
    section: 'cards',
    shortcut: 'addCardBelow',
    edits: true,
    target: 'card',
    subCommands: (ctx) =>
      (['top', 'above', 'below', 'bottom'] as const).map((p) =>
        sub('addCard', p, ctx.t('commandPalette.commands.addCardAt', { position: ctx.t(`commandPalette.positions.${p}`) }), cardRequest(`add${p[0]!.toUpperCase()}${p.slice(1)}`), 'cards'),
      ),
  },
  {
    id: 'clearArchive',
    section: 'cards',
    edits: true,
    isAvailable: (ctx) => !!board(ctx)?.columns.some((c) => c.isArchive && c.items.length > 0),
    run: (ctx) => ctx.dispatch({ type: 'CLEAR_ARCHIVE', boardIndex: ctx.state.activeBoard }),
  },
  // Selection
  {
    id: 'selection.selectAllInColumn',
    section: 'selection',
    shortcut: 'selectColumnCards',
    target: 'column',
    run: (ctx) => {
      const column = focusedColumn(ctx);
      if (!column) return;
      const ids = visibleItemIndices(column, ctx.state.filter, ctx.state.filterMode, ctx.state.collapsedGroups).map((i) => column.items[i]!.id);
      ctx.dispatch({ type: 'SELECT_VISIBLE_ITEMS', boardIndex: ctx.state.activeBoard, columnIndex: ctx.state.focusedColumnIndex, itemIds: ids });
    },
  },
  {
    id: 'selection.moveTo',
    section: 'selection',
    shortcut: 'moveSelection',
    edits: true,
    target: 'selection',
    subCommands: (ctx) =>
      (board(ctx)?.columns ?? []).map((column, columnIndex) =>
        sub('selection.moveTo', column.id, column.name, (c) => notOnScreen(c, requestSelectionCommand({ command: 'moveTo', columnIndex })), 'selection'),
      ),
  },
  { id: 'selection.copy', section: 'selection', target: 'selection', run: selectionRequest('copyCards') },
  { id: 'selection.copyText', section: 'selection', target: 'selection', run: selectionRequest('copyText') },
  { id: 'selection.cut', section: 'selection', edits: true, target: 'selection', run: selectionRequest('cut') },
  { id: 'selection.duplicate', section: 'selection', edits: true, target: 'selection', run: selectionRequest('duplicateSelected') },
  { id: 'selection.group', section: 'selection', edits: true, target: 'selection', run: selectionRequest('createGroup') },
  { id: 'selection.merge', section: 'selection', edits: true, target: 'selection', run: selectionRequest('merge') },
  { id: 'selection.collapse', section: 'selection', edits: true, target: 'selection', run: selectionRequest('setCollapseMarker') },
  { id: 'selection.archive', section: 'selection', edits: true, target: 'selection', run: selectionRequest('moveArchive') },
  { id: 'selection.delete', section: 'selection', edits: true, target: 'selection', run: selectionRequest('delete') },
  { id: 'clearSelection', section: 'selection', shortcut: 'clearSelection', target: 'selection', run: (ctx) => ctx.dispatch({ type: 'CLEAR_SELECTION' }) },
  // Filter
  {
    id: 'focusFilter',
    section: 'filter',
    shortcut: 'focusFilter',
    run: () => {
      const field = document.querySelector<HTMLInputElement>('.filter-field');
      field?.focus();
      field?.select();
    },
  },
  { id: 'clearFilter', section: 'filter', shortcut: 'clearFilter', isAvailable: (ctx) => ctx.state.filter !== '', run: (ctx) => ctx.dispatch({ type: 'SET_FILTER', filter: '' }) },
  { id: 'openFindReplace', section: 'filter', shortcut: 'openFindReplace', run: () => window.dispatchEvent(new CustomEvent('open-find-replace')) },
];

// Theme and focus-mode commands need the session, which the context's dispatch does not carry;
// the palette host fills these in.
export interface SessionHooks {
  toggleTheme: () => void;
  setFocusMode: (mode: FocusMode) => void;
  cycleFocusMode: () => void;
}

export const FOCUS_MODES: readonly FocusMode[] = ['off', 'card', 'column'];

export function builtInCommandIds(): BuiltInCommandId[] {
  return DECLARATIONS.map((d) => d.id);
}

function optionalText(t: CommandContext['t'], key: string): string | undefined {
  const text = t(key);
  return text === key ? undefined : text;
}

function targetAvailable(d: Declaration, ctx: CommandContext): boolean {
  if (d.target === 'card') return focusedCard(ctx) !== null;
  if (d.target === 'column') return focusedColumn(ctx) !== null;
  if (d.target === 'selection') return hasSelection(ctx);
  return true;
}

export function builtInCommands(ctx: CommandContext, hooks?: SessionHooks): PaletteCommand[] {
  const { t } = ctx;
  const out: PaletteCommand[] = DECLARATIONS.map((d) => {
    const available = (c: CommandContext) => (!d.edits || !editingLocked(c.state)) && targetAvailable(d, c) && (d.isAvailable?.(c) ?? true);
    const command: PaletteCommand = {
      id: d.id,
      title: t(`commandPalette.commands.${d.id}`),
      description: optionalText(t, `commandPalette.descriptions.${d.id}`),
      section: d.section,
      views: d.views,
      keys: d.shortcut ? [shortcutLabel(t, d.shortcut)].filter((k) => k !== '') : undefined,
      keywords: d.keywords,
      isAvailable: available,
      run: d.run ?? (() => undefined),
      usesEditorDraft: d.usesEditorDraft,
      availableOnStartScreen: d.availableOnStartScreen,
    };
    if (d.subCommands) {
      const make = d.subCommands;
      command.subCommands = (c) => make(c).map((s) => ({ ...s, isAvailable: (cc: CommandContext) => available(cc) && s.isAvailable(cc) }));
      command.keepPaletteOpen = true;
      command.subMenuTitle = command.title;
      command.run = (c) => c.openSubMenu(d.id);
    }
    return command;
  });
  if (hooks) {
    const theme = out.find((c) => c.id === 'toggleTheme');
    if (theme) theme.run = () => hooks.toggleTheme();
    const cycle = out.find((c) => c.id === 'cycleFocusMode');
    if (cycle) cycle.run = () => hooks.cycleFocusMode();
    const focus = out.find((c) => c.id === 'setFocusMode');
    if (focus?.subCommands) {
      const make = focus.subCommands;
      focus.subCommands = (c) => make(c).map((s) => ({ ...s, run: () => hooks.setFocusMode(s.id.split('.')[1] as FocusMode) }));
    }
  }
  return out;
}

/** The back entry of a sub-menu. */
export function subMenuBackCommand(t: CommandContext['t']): PaletteCommand {
  return {
    id: 'subMenuBack',
    title: t('commandPalette.commands.subMenuBack'),
    description: t('commandPalette.descriptions.subMenuBack'),
    section: 'global',
    keepPaletteOpen: true,
    isAvailable: () => true,
    run: (ctx) => ctx.closeSubMenu(),
  };
}

