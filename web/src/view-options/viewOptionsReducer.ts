// The read-view and view-option actions of a window's state. Option and format changes are
// stored in the document's settings (board-wide) or the board's column maps (per column), and
// mark the document dirty; showing and leaving the read view is window-only state.
import {
  normalizeDocumentSettings,
  type Board,
  type CardSyntax,
  type CardViewOptions,
  type DocumentSettings,
  type ReadViewOptions,
} from '../document';
import type { DocumentWindowState, ReadViewScope } from '../document-state';
import { findColumn, type ViewScope } from './options';

export type ViewOptionsAction =
  | { type: 'UPDATE_CARD_VIEW_OPTIONS'; scope: ViewScope; options: Partial<CardViewOptions> }
  | { type: 'UPDATE_READ_VIEW_OPTIONS'; scope: ViewScope; options: Partial<ReadViewOptions> }
  | { type: 'RESET_COLUMN_VIEW_OPTIONS'; columnId: string; target: 'board' | 'read' }
  | { type: 'UPDATE_CARD_SYNTAX_DEFAULT'; scope: ViewScope; syntax: CardSyntax | null }
  | { type: 'ENTER_READ_VIEW'; scope?: ReadViewScope }
  | { type: 'EXIT_READ_VIEW' }
  | { type: 'SET_READ_VIEW_SCOPE'; scope: ReadViewScope }
  | { type: 'TOGGLE_READ_VIEW'; scope?: ReadViewScope };

export const VIEW_OPTIONS_ACTION_TYPES: ReadonlySet<string> = new Set<ViewOptionsAction['type']>([
  'UPDATE_CARD_VIEW_OPTIONS',
  'UPDATE_READ_VIEW_OPTIONS',
  'RESET_COLUMN_VIEW_OPTIONS',
  'UPDATE_CARD_SYNTAX_DEFAULT',
  'ENTER_READ_VIEW',
  'EXIT_READ_VIEW',
  'SET_READ_VIEW_SCOPE',
  'TOGGLE_READ_VIEW',
]);

export function isViewOptionsAction(action: { type: string }): action is ViewOptionsAction {
  return VIEW_OPTIONS_ACTION_TYPES.has(action.type);
}

const SYNTAXES = new Set<string>(['markdown', 'fountain', 'raw']);

function refused(state: DocumentWindowState): boolean {
  return state.readOnly || state.fileConflict !== null;
}

/** The keys of `partial` whose value differs from the document's: what a column stores. */
function differences<T extends object>(partial: Partial<T>, base: T): Partial<T> {
  const out: Partial<T> = {};
  for (const [key, value] of Object.entries(partial) as Array<[keyof T, T[keyof T]]>) {
    if (value !== undefined && value !== base[key]) out[key] = value;
  }
  return out;
}

function withColumnMap<T>(map: Record<string, T>, name: string, value: T | null): Record<string, T> {
  const next = Object.assign(Object.create(null) as Record<string, T>, map);
  if (value === null) delete next[name];
  else next[name] = value;
  return next;
}

function replaceBoard(state: DocumentWindowState, boardIndex: number, board: Board): DocumentWindowState {
  const boards = state.boards.map((b, i) => (i === boardIndex ? board : b));
  return { ...state, boards, isDirty: true };
}

function sameRecord(a: object, b: object): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

function withSettings(state: DocumentWindowState, patch: Partial<DocumentSettings>): DocumentWindowState {
  const settings = normalizeDocumentSettings({ ...state.settings, ...patch }, state.settings);
  return sameRecord(settings, state.settings) ? state : { ...state, settings, isDirty: true };
}

function updateCardView(state: DocumentWindowState, scope: ViewScope, options: Partial<CardViewOptions>): DocumentWindowState {
  if (scope.kind === 'board') return withSettings(state, { cardViewOptions: { ...state.settings.cardViewOptions, ...options } });
  const found = findColumn(state.boards, scope.columnId);
  if (!found) return state;
  const { board, boardIndex, column } = found;
  const current = board.settings.columnCardViewOptions[column.name] ?? {};
  const override = differences({ ...current, ...options }, state.settings.cardViewOptions);
  if (sameRecord(override, current)) return state;
  const map = withColumnMap(board.settings.columnCardViewOptions, column.name, Object.keys(override).length ? override : null);
  return replaceBoard(state, boardIndex, { ...board, settings: { ...board.settings, columnCardViewOptions: map } });
}

function updateReadView(state: DocumentWindowState, scope: ViewScope, options: Partial<ReadViewOptions>): DocumentWindowState {
  if (scope.kind === 'board') {
    const next = withSettings(state, { readViewOptions: { ...state.settings.readViewOptions, ...options } });
    return next === state ? state : { ...next, readView: { ...next.readView, boardOptions: { ...next.settings.readViewOptions } } };
  }
  const found = findColumn(state.boards, scope.columnId);
  if (!found) return state;
  const { board, boardIndex, column } = found;
  const current = board.settings.columnReadViewOptions[column.name] ?? {};
  const override = differences({ ...current, ...options }, state.settings.readViewOptions);
  if (sameRecord(override, current)) return state;
  const kept = Object.keys(override).length ? override : null;
  const map = withColumnMap(board.settings.columnReadViewOptions, column.name, kept);
  const next = replaceBoard(state, boardIndex, { ...board, settings: { ...board.settings, columnReadViewOptions: map } });
  const columnOptions = { ...state.readView.columnOptions };
  if (kept) columnOptions[column.id] = kept;
  else delete columnOptions[column.id];
  return { ...next, readView: { ...next.readView, columnOptions } };
}

function resetColumn(state: DocumentWindowState, columnId: string, target: 'board' | 'read'): DocumentWindowState {
  const found = findColumn(state.boards, columnId);
  if (!found) return state;
  const { board, boardIndex, column } = found;
  const key = target === 'board' ? 'columnCardViewOptions' : 'columnReadViewOptions';
  const map = board.settings[key] as Record<string, unknown>;
  if (!Object.prototype.hasOwnProperty.call(map, column.name)) return state;
  const next = replaceBoard(state, boardIndex, { ...board, settings: { ...board.settings, [key]: withColumnMap(map, column.name, null) } });
  if (target === 'board') return next;
  const columnOptions = { ...state.readView.columnOptions };
  delete columnOptions[column.id];
  return { ...next, readView: { ...next.readView, columnOptions } };
}

function updateSyntaxDefault(state: DocumentWindowState, scope: ViewScope, syntax: CardSyntax | null): DocumentWindowState {
  if (syntax !== null && !SYNTAXES.has(syntax)) return state;
  if (scope.kind === 'board') return syntax === null ? state : withSettings(state, { cardSyntax: syntax });
  const found = findColumn(state.boards, scope.columnId);
  if (!found) return state;
  const { board, boardIndex, column } = found;
  const current = board.settings.cardSyntaxColumns[column.name] ?? null;
  if (current === syntax) return state;
  const map = withColumnMap(board.settings.cardSyntaxColumns, column.name, syntax);
  return replaceBoard(state, boardIndex, { ...board, settings: { ...board.settings, cardSyntaxColumns: map } });
}

function sameScope(a: ReadViewScope, b: ReadViewScope): boolean {
  return a.kind === b.kind && (a.kind === 'board' || (b.kind === 'column' && a.columnId === b.columnId));
}

export function viewOptionsReducer(state: DocumentWindowState, action: ViewOptionsAction): DocumentWindowState {
  switch (action.type) {
    case 'EXIT_READ_VIEW':
      return state.readView.active ? { ...state, readView: { ...state.readView, active: false } } : state;
    case 'ENTER_READ_VIEW':
      return { ...state, readView: { ...state.readView, active: true, scope: action.scope ?? state.readView.scope } };
    case 'SET_READ_VIEW_SCOPE':
      return { ...state, readView: { ...state.readView, scope: action.scope } };
    case 'TOGGLE_READ_VIEW': {
      const scope = action.scope ?? { kind: 'board' };
      const leaving = state.readView.active && sameScope(state.readView.scope, scope);
      return { ...state, readView: { ...state.readView, active: !leaving, scope: leaving ? state.readView.scope : scope } };
    }
  }
  if (refused(state)) return state;
  switch (action.type) {
    case 'UPDATE_CARD_VIEW_OPTIONS':
      return updateCardView(state, action.scope, action.options ?? {});
    case 'UPDATE_READ_VIEW_OPTIONS':
      return updateReadView(state, action.scope, action.options ?? {});
    case 'RESET_COLUMN_VIEW_OPTIONS':
      return resetColumn(state, action.columnId, action.target);
    case 'UPDATE_CARD_SYNTAX_DEFAULT':
      return updateSyntaxDefault(state, action.scope, action.syntax ?? null);
  }
}
