import { describe, expect, it, vi } from 'vitest';
import { buildCardMenu } from '../../cards/cardMenuModel';
import { createDocumentSession } from '../../document-state';
import { documentFrom } from '../../editing/testDocuments';
import { initTranslations, i18n } from '../../i18n';
import { pageEntries, type MenuEntryItem, type MenuItem, type MenuPage } from '../../ui';
import { installBoardReducers } from '../../board/boardDispatch';
import { duplicateBoard } from '../../side-panel/boardActions';
import type { ColumnCommandContext } from '../../board/model/columnCommands';
import { boardMenuOnMap, columnMenuOnMap } from './containerMenus';
import { BOARD_ORDER, COLUMN_ORDER, containerSection, documentMenuPage, mapSession, mirrorPage } from './documentMenu';

initTranslations('en');
const doc = documentFrom('# Plot\n\n## Ideas\n\n* first\n* second\n\n## Done\n\n* old\n');

function cardPage(): MenuPage {
  const board = doc.boards[0]!;
  return buildCardMenu({
    t: i18n.t.bind(i18n),
    apple: false,
    card: board.columns[0]!.items[0]!,
    board,
    columnIndex: 0,
    itemIndex: 0,
    settings: doc.settings,
    readOnly: false,
    touch: false,
    clipboardHasCards: true,
    selection: null,
    aiAvailable: false,
    hasInstanceEmbed: false,
    run: () => undefined,
  });
}

function deepEntries(page: MenuPage): MenuEntryItem[] {
  return pageEntries(page).flatMap((e) => [e, ...(e.page ? deepEntries(e.page) : [])]);
}

const rules = { pendingText: 'Review first', orderText: 'Changes the order' };

describe('the map’s document menu', () => {
  it.each([
    ['without pending moves order changes are marked and allowed', false, 'Changes the order', false],
    ['with pending moves they wait for Review', true, 'Review first', true],
  ])('%s', (_name, pending, detail, disabled) => {
    const original = cardPage();
    const mirrored = mirrorPage(original, { ...rules, pending });
    const entries = deepEntries(mirrored);
    const byId = (id: string) => entries.find((e) => e.id === id)!;
    for (const id of ['moveTo:1', 'duplicateBelow', 'pasteAbove', 'delete', 'move']) {
      expect(byId(id).detail, id).toBe(detail);
      expect(!!byId(id).disabled, id).toBe(disabled);
    }
    // Properties of the card never touch the order.
    for (const id of ['copyText', 'edit']) expect(byId(id).detail).toBeUndefined();
    const properties = (page: MenuPage) => page.sections.find((section) => section.id === 'properties')!.items;
    expect(properties(mirrored)).toEqual(properties(original));
  });

  it('keeps the destructive delete last', () => {
    const page = mirrorPage(cardPage(), { ...rules, pending: false });
    expect(page.footer?.id).toBe('delete');
    expect(page.footer?.destructive).toBe(true);
  });

  it('sends each edit as a map action against the boards it was planned on', () => {
    const session = createDocumentSession();
    session.store.setState({ ...session.getState(), boards: doc.boards, settings: doc.settings }, true);
    const refused = vi.fn();
    const mapped = mapSession(session, refused);
    const spy = vi.spyOn(session, 'dispatch');
    mapped.dispatch({ type: 'DELETE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0 });
    expect(spy.mock.calls[0]![0]).toMatchObject({ type: 'APPLY_MAP_DOCUMENT_ACTION', expectedBoards: doc.boards, action: { type: 'DELETE_ITEM' } });
    expect(session.getState().boards[0]!.columns[0]!.items.map((c) => c.text)).toEqual(['second']);
    expect(refused).not.toHaveBeenCalled();
    // An edit that no longer applies is refused and said so, the document unchanged.
    mapped.dispatch({ type: 'DELETE_ITEM', boardIndex: 0, columnIndex: 5, itemIndex: 0 });
    expect(refused).toHaveBeenCalledTimes(1);
    expect(session.getState().boards[0]!.columns[0]!.items).toHaveLength(1);
  });
});

// Sortable cards and a second column to move to, so the order-changing commands are on.
const plot = documentFrom('# Plot\n\n## Ideas\n\n* plain\n* urgent ::!!!\n\n## Drafts\n\n* old\n\n## Archive\n');

function sessionWith(boards = plot.boards) {
  const session = createDocumentSession();
  session.store.setState({ ...session.getState(), boards, settings: doc.settings }, true);
  return session;
}

function columnContext(): ColumnCommandContext {
  return {
    board: plot.boards[0]!,
    boardIndex: 0,
    columnIndex: 0,
    locked: false,
    columnClipboard: null,
    cardClipboardCount: () => 0,
    pasteCards: () => null,
    newColumnName: 'New Column',
    copyName: (name) => `${name} copy`,
  };
}

const t = i18n.t.bind(i18n);
const noRequests = { rename: () => undefined, add: () => undefined, remove: () => undefined };

function containers(pending: boolean) {
  const session = sessionWith();
  const state = session.getState();
  const columnPage = columnMenuOnMap(columnContext(), state, session, t, () => undefined);
  const boardPage = boardMenuOnMap(state, 0, session, t, noRequests);
  return {
    column: containerSection('column', 'Column: Ideas', columnPage, { ...rules, pending }, COLUMN_ORDER),
    board: containerSection('board', 'Board: Plot', boardPage, { ...rules, pending }, BOARD_ORDER),
  };
}

const CARDS_EMPTY = i18n.t('column.toasts.cardClipboardEmpty');
const isEntry = (item: MenuItem): item is MenuEntryItem => item.kind !== 'choices';

describe('the column and board sections of the map’s document menu', () => {
  // [entry, changes the order, the board view's own reason for having it off (null: on, '': off without one)]
  const cases: [string, boolean, string | null][] = [
    ['column.rename', false, null],
    ['column.copy', false, null],
    ['column.count', false, null],
    ['column.export', false, null],
    ['column.cut', true, null],
    ['column.duplicate', true, null],
    ['column.addColumn', true, null],
    ['column.addCard', true, null],
    ['column.moveColumn', true, null],
    ['column.sort', true, null],
    ['column.pasteColumn', true, 'Copy or cut a column first.'],
    ['column.pasteCards', true, CARDS_EMPTY],
    ['column.delete', true, null],
    ['board.rename', false, null],
    ['board.duplicate', true, null],
    ['board.add', true, null],
    ['board.move', true, ''],
    ['board.pasteColumn', true, 'No column has been copied.'],
    ['board.delete', true, null],
  ];
  it.each(cases)('%s: changes the order %s', (id, ordered, reason) => {
    for (const pending of [false, true]) {
      const { column, board } = containers(pending);
      const entries = [column, board].flatMap((c) => [...c.section.items.filter(isEntry), ...(c.remove ? [c.remove] : [])]);
      const entry = entries.find((e) => e.id === id)!;
      expect(entry, id).toBeDefined();
      expect(!!entry.disabled, `${id} pending ${pending}`).toBe(reason !== null || (ordered && pending));
      const detail = !ordered ? undefined : pending ? 'Review first' : reason ? reason : 'Changes the order';
      expect(entry.detail, `${id} pending ${pending}`).toBe(detail);
    }
  });

  it('marks the entries of an order-changing page as well, and keeps the choices as they are', () => {
    const { column, board } = containers(true);
    const move = column.section.items.find((i) => i.id === 'column.moveColumn') as MenuEntryItem;
    expect(move.page!.sections[0]!.items.every((i) => isEntry(i) && i.disabled && i.detail === 'Review first')).toBe(true);
    const choices = [...column.section.items, ...board.section.items].filter((i) => !isEntry(i)).map((i) => i.id);
    expect(choices).toEqual(['column.play', 'column.tint', 'board.play', 'board.export', 'board.counts']);
    const count = column.section.items.find((i) => i.id === 'column.count') as MenuEntryItem;
    expect(count.disabled).toBeFalsy();
  });

  it('drops the board view’s keys, which would run other commands on the map', () => {
    const { column, board } = containers(false);
    const deep = (items: MenuItem[]): MenuEntryItem[] =>
      items.filter(isEntry).flatMap((e) => [e, ...(e.page ? deep(e.page.sections.flatMap((s) => s.items)) : [])]);
    for (const entry of deep([...column.section.items, ...board.section.items, column.remove!, board.remove!])) {
      expect(entry.shortcut, entry.id).toBeUndefined();
      expect(entry.matchesKey, entry.id).toBeUndefined();
    }
  });

  it.each([
    ['a card', true, 'delete', ['column.delete', 'board.delete']],
    ['a column', false, 'column.delete', ['board.delete']],
  ])('with %s selected its delete stands last; the containers’ deletes close their sections', (_name, withCard, footer, closing) => {
    const { column, board } = containers(false);
    const page = documentMenuPage('Ideas', withCard ? cardPage() : null, [column, board]);
    expect(page.footer?.id).toBe(footer);
    expect(page.footer?.destructive).toBe(true);
    const lastOfSections = page.sections.filter((s) => s.id === 'column' || s.id === 'board').map((s) => s.items.at(-1)!.id);
    expect(lastOfSections.filter((id) => id.endsWith('.delete'))).toEqual(closing);
    const sections = page.sections.map((s) => s.id);
    expect(new Set(sections).size).toBe(sections.length);
    expect(page.sections.filter((s) => s.id === 'column' || s.id === 'board').every((s) => s.collapsible && s.defaultOpen)).toBe(true);
    const ids = pageEntries(page).map((e) => e.id);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it('board commands of the side panel go through the map’s guard even with the board reducers installed', () => {
    const session = sessionWith();
    const undo = installBoardReducers(session);
    const dispatched: string[] = [];
    const original = session.dispatch;
    session.dispatch = (action) => {
      dispatched.push(action.type);
      original(action);
    };
    duplicateBoard(mapSession(session, () => undefined), 0, true);
    expect(dispatched).toEqual(['APPLY_MAP_DOCUMENT_ACTION']);
    expect(session.getState().boards).toHaveLength(2);
    undo();
  });
});
