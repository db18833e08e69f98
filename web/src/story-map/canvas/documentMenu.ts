// The map's document menu mirrors the board view's card menu on the selected card: the same
// entries and document actions, with the map's rules over them. Entries that change the saved
// order say so, and while the card's containers hold pending moves they wait for Review.
import type { DocumentSession } from '../../document-state';
import type { DocumentWindowAction } from '../../document-state';
import { isDocumentEditAction } from '../../editing/applyDocumentAction';
import type { MenuEntryItem, MenuItem, MenuPage } from '../../ui';

/** Card commands that change the document's structure or order. */
const STRUCTURAL = new Set([
  'cut', 'paste', 'pasteTop', 'pasteAbove', 'pasteBelow', 'pasteBottom',
  'duplicate', 'duplicateTop', 'duplicateAbove', 'duplicateBelow', 'duplicateBottom',
  'move', 'moveTo', 'add', 'addTop', 'addAbove', 'addBelow', 'addBottom',
  'addToGroup', 'group', 'ungroup', 'removeFromGroup', 'merge', 'archive', 'delete',
]);

export interface MirrorRules {
  /** The card's column, board or group holds pending moves. */
  pending: boolean;
  pendingText: string;
  orderText: string;
}

function commandOf(entry: MenuEntryItem): string {
  return entry.id.split(':')[0]!;
}

function mirrorEntry(entry: MenuEntryItem, rules: MirrorRules): MenuEntryItem {
  const page = entry.page ? mirrorPage(entry.page, rules) : undefined;
  if (!STRUCTURAL.has(commandOf(entry))) return page ? { ...entry, page } : entry;
  return {
    ...entry,
    ...(page ? { page } : {}),
    detail: rules.pending ? rules.pendingText : rules.orderText,
    disabled: entry.disabled || rules.pending,
  };
}

function mirrorItem(item: MenuItem, rules: MirrorRules): MenuItem {
  return item.kind === 'choices' ? item : mirrorEntry(item, rules);
}

/** The card menu with the map's rules; the destructive delete stays last. */
export function mirrorPage(page: MenuPage, rules: MirrorRules): MenuPage {
  return {
    ...page,
    sections: page.sections.map((s) => ({ ...s, items: s.items.map((i) => mirrorItem(i, rules)) })),
    ...(page.footer ? { footer: mirrorEntry(page.footer, rules) } : {}),
  };
}

/**
 * The session as the card commands see it on the map: each document edit goes as one map
 * document action against the boards it was planned on, so a document changed in between refuses
 * it instead of editing the wrong card. `onRefused` hears of a refusal.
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
