import { describe, expect, it, vi } from 'vitest';
import { buildCardMenu } from '../../cards/cardMenuModel';
import { createDocumentSession } from '../../document-state';
import { documentFrom } from '../../editing/testDocuments';
import { initTranslations, i18n } from '../../i18n';
import { pageEntries, type MenuEntryItem, type MenuPage } from '../../ui';
import { mapSession, mirrorPage } from './documentMenu';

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
