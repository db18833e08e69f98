// The map's document menu mirrors the board view's card, column and board menus on the selection:
// the same entries and document actions, with the map's rules over them. Entries that change the
// saved order say so, and while their containers hold pending moves they wait for Review.
import type { DocumentSession } from '../../document-state';
import type { DocumentWindowAction } from '../../document-state';
import { isDocumentEditAction } from '../../editing/applyDocumentAction';
import type { MenuEntryItem, MenuItem, MenuPage, MenuSection } from '../../ui';

/** Card commands that change the document's structure or order. */
const CARD_ORDER = new Set([
  'cut', 'paste', 'pasteTop', 'pasteAbove', 'pasteBelow', 'pasteBottom',
  'duplicate', 'duplicateTop', 'duplicateAbove', 'duplicateBelow', 'duplicateBottom',
  'move', 'moveTo', 'add', 'addTop', 'addAbove', 'addBelow', 'addBottom',
  'addToGroup', 'group', 'ungroup', 'removeFromGroup', 'merge', 'archive', 'delete',
]);

/** Column commands that change the order of columns or cards; a cut column leaves on its paste. */
export const COLUMN_ORDER = new Set([
  'cut', 'pasteColumn', 'duplicate', 'addCard', 'pasteCards', 'addColumn', 'moveColumn', 'sort', 'delete',
]);

/** Board commands that change the order of boards or columns. */
export const BOARD_ORDER = new Set(['pasteColumn', 'duplicate', 'add', 'move', 'delete']);

export interface MirrorRules {
  /** The entries' column, board or group holds pending moves. */
  pending: boolean;
  pendingText: string;
  orderText: string;
}

/** Whether an entry changes the saved order; the entries of its sub-page follow it. */
export type ChangesOrder = (entryId: string) => boolean;

const cardChangesOrder: ChangesOrder = (id) => CARD_ORDER.has(id.split(':')[0]!);

function mirrorEntry(entry: MenuEntryItem, rules: MirrorRules, changesOrder: ChangesOrder, inherited: boolean): MenuEntryItem {
  const ordered = inherited || changesOrder(entry.id);
  const page = entry.page ? mirrorPage(entry.page, rules, changesOrder, ordered) : undefined;
  if (!ordered) return page ? { ...entry, page } : entry;
  // An entry that is off for a reason of its own (an empty clipboard) keeps saying why.
  const detail = rules.pending ? rules.pendingText : entry.disabled && entry.detail ? entry.detail : rules.orderText;
  return { ...entry, ...(page ? { page } : {}), detail, disabled: entry.disabled || rules.pending };
}

function mirrorItem(item: MenuItem, rules: MirrorRules, changesOrder: ChangesOrder, inherited: boolean): MenuItem {
  return item.kind === 'choices' ? item : mirrorEntry(item, rules, changesOrder, inherited);
}

/** A board-view menu with the map's rules; the card menu's by default. */
export function mirrorPage(page: MenuPage, rules: MirrorRules, changesOrder: ChangesOrder = cardChangesOrder, inherited = false): MenuPage {
  return {
    ...page,
    sections: page.sections.map((s) => ({ ...s, items: s.items.map((i) => mirrorItem(i, rules, changesOrder, inherited)) })),
    ...(page.footer ? { footer: mirrorEntry(page.footer, rules, changesOrder, inherited) } : {}),
  };
}

/** The board view's keys belong to the board view: on the map they would run the wrong thing. */
function withoutKeys(entry: MenuEntryItem): MenuEntryItem {
  const { shortcut: _shortcut, matchesKey: _matchesKey, ...rest } = entry;
  if (!rest.page) return rest;
  return { ...rest, page: { ...rest.page, sections: rest.page.sections.map((s) => ({ ...s, items: s.items.map((i) => (i.kind === 'choices' ? i : withoutKeys(i))) })) } };
}

export interface ContainerSection {
  section: MenuSection;
  /** The container's destructive delete, kept apart so that it can stand last. */
  remove: MenuEntryItem | null;
}

/**
 * A column's or board's menu as one foldable section of the document menu, open by default. Its
 * entries take ids of their own beside the card's, which have the same names.
 */
export function containerSection(id: 'column' | 'board', title: string, page: MenuPage, rules: MirrorRules, order: ReadonlySet<string>): ContainerSection {
  const mirrored = mirrorPage(page, rules, (entryId) => order.has(entryId));
  const own = (entry: MenuEntryItem): MenuEntryItem => ({ ...withoutKeys(entry), id: `${id}.${entry.id}` });
  const isRemove = (item: MenuItem): item is MenuEntryItem => item.kind !== 'choices' && item.id === 'delete' && item.destructive === true;
  const items = mirrored.sections.flatMap((s) => s.items);
  const remove = mirrored.footer ?? items.find(isRemove) ?? null;
  return {
    section: {
      id,
      title,
      collapsible: true,
      defaultOpen: true,
      items: items.filter((item) => item !== remove).map((item) => (item.kind === 'choices' ? { ...item, id: `${id}.${item.id}` } : own(item))),
    },
    remove: remove ? own(remove) : null,
  };
}

/**
 * The whole menu: the card's sections, then its column's and board's. The delete of what is
 * selected stands last; the deletes of the containers around it close their own sections.
 */
export function documentMenuPage(
  title: string,
  card: MenuPage | null,
  containers: readonly ContainerSection[],
): MenuPage {
  const sections: MenuSection[] = (card?.sections ?? []).map((s) => ({ ...s, collapsible: true, defaultOpen: true }));
  const removes = [...(card?.footer ? [card.footer] : []), ...containers.map((c) => c.remove)];
  const footer = removes.find((r): r is MenuEntryItem => !!r) ?? null;
  for (const container of containers) {
    const remove = container.remove && container.remove !== footer ? [container.remove] : [];
    sections.push({ ...container.section, items: [...container.section.items, ...remove] });
  }
  return { id: 'document-menu', title: card?.title ?? title, ...(card?.context ? { context: card.context } : {}), ...(card?.note ? { note: card.note } : {}), sections, ...(footer ? { footer } : {}) };
}

/**
 * The session as the commands see it on the map: each document edit goes as one map document
 * action against the boards it was planned on, so a document changed in between refuses it
 * instead of editing the wrong card. `onRefused` hears of a refusal.
 */
export function mapSession(session: DocumentSession, onRefused: () => void): DocumentSession {
  const proxy = Object.create(session) as DocumentSession & { dispatch: DocumentSession['dispatch'] };
  proxy.dispatch = (action: DocumentWindowAction) => {
    if (!isDocumentEditAction(action)) return session.dispatch(action);
    const before = session.getState().boards;
    session.dispatch({ type: 'APPLY_MAP_DOCUMENT_ACTION', expectedBoards: before, action } as DocumentWindowAction);
    if (session.getState().boards === before) onRefused();
  };
  return proxy;
}
