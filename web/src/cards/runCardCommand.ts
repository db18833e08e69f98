// Running a card command from the card menu, a command request or a key: the reducer action it
// stands for, the clipboards it uses and the toast it leaves.
import { flattenInstances, type CardContentServices } from '../card-content';
import { linkIdForCard } from '../document';
import { handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';
import type { CardPatch, DocumentEditAction } from '../editing';
import type { Translate } from '../shortcuts';
import {
  batchEditCards,
  cardTitle,
  cardsForCopy,
  clipboardCardsFor,
  copySelectedCards,
  cutSelectedCards,
  pasteCardsAction,
  referenceText,
  storeCopiedReference,
} from '../workspace-commands';
import { blockEnd, emptyCard } from './cardCommands';
import { requestCardEdit } from './cardEvents';
import { READ_ONLY_COMMANDS, type CardCommand } from './cardMenuModel';
import type { CardServices } from './cardServices';
import type { CaretPlace } from './draftState';
import { findCardPlace } from './useCardDraft';
import { sendAction } from './windowActions';

export interface CardCommandDeps {
  session: DocumentSession;
  itemId: string;
  services: CardServices;
  resolveInstance?: CardContentServices['resolveInstance'];
  t: Translate;
  notify: (text: string) => void;
  startEdit: (caret: CaretPlace) => void;
  askDelete: () => void;
  /** The ids the command acts on when the card is one of several selected; else null. */
  selectedIds: () => string[] | null;
  touch: boolean;
}

type Position = 'Top' | 'Above' | 'Below' | 'Bottom';

/** Answers whether the command acted. */
export function runCardCommand(command: CardCommand, deps: CardCommandDeps): boolean {
  const { session, t, notify } = deps;
  const state = session.getState();
  const place = findCardPlace(state.boards, deps.itemId);
  if (!place) return false;
  const readOnly = state.readOnly || state.fileConflict !== null;
  if (readOnly && !READ_ONLY_COMMANDS.has(command.id)) return false;
  const { boardIndex, columnIndex, itemIndex, card } = place;
  const board = state.boards[boardIndex]!;
  const items = board.columns[columnIndex]!.items;
  const ids = deps.selectedIds() ?? [card.id];
  const at = { boardIndex, columnIndex, itemIndex };
  const dispatch = (action: DocumentEditAction) => session.dispatch(action);
  const indexFor = (where: Position) =>
    where === 'Top' ? 0 : where === 'Above' ? itemIndex : where === 'Below' ? blockEnd(items, itemIndex) : items.length;
  const edit = (patch: CardPatch) => {
    if (ids.length > 1) {
      const batch = batchEditCards(state, boardIndex, ids, patch);
      if (batch) dispatch(batch);
    } else {
      dispatch({ type: 'EDIT_ITEM', ...at, item: patch });
    }
    return true;
  };
  const documentPath = handlePath(state.documentHandle);

  switch (command.id) {
    case 'select':
      sendAction(session.dispatch, { type: deps.touch ? 'ENTER_TOUCH_SELECTION' : 'SELECT_ITEM', boardIndex, columnIndex, itemId: card.id });
      return true;
    case 'edit':
      deps.startEdit('end');
      return true;
    case 'cut': {
      const action = cutSelectedCards(state, boardIndex, ids);
      if (!action) {
        notify(t('itemCard.toasts.cardCopyFailed'));
        return false;
      }
      dispatch(action);
      notify(t('itemCard.toasts.cardCut'));
      return true;
    }
    case 'copyText': {
      const text = cardsForCopy(board, ids).map((c) => c.text).join('\n\n');
      deps.services.writeClipboardText(text).then(
        () => notify(t('itemCard.toasts.textCopied')),
        (error: unknown) => {
          console.error('Card text could not be copied', error);
          notify(t('itemCard.toasts.textCopyFailed'));
        },
      );
      return true;
    }
    case 'copyCard':
      notify(copySelectedCards(state, boardIndex, ids) ? t('itemCard.toasts.cardCopied') : t('itemCard.toasts.cardCopyFailed'));
      return true;
    case 'pasteTop':
    case 'pasteAbove':
    case 'pasteBelow':
    case 'pasteBottom': {
      const pasted = clipboardCardsFor(state);
      const action = pasteCardsAction(state, { boardIndex, columnIndex, itemIndex: indexFor(command.id.slice(5) as Position) }, pasted);
      if (!action) return false;
      dispatch(action);
      notify(t('itemCard.toasts.cardsPasted', { count: pasted.cards.length }));
      return true;
    }
    case 'duplicateTop':
    case 'duplicateAbove':
    case 'duplicateBelow':
    case 'duplicateBottom':
      dispatch({
        type: 'DUPLICATE_ITEM',
        fromBoard: boardIndex,
        fromColumn: columnIndex,
        fromIndex: itemIndex,
        toBoard: boardIndex,
        toColumn: columnIndex,
        toIndex: indexFor(command.id.slice(9) as Position),
      });
      return true;
    case 'moveTo': {
      const target = board.columns[command.columnIndex];
      if (!target || command.columnIndex === columnIndex) return false;
      dispatch({
        type: 'MOVE_ITEM',
        fromBoard: boardIndex,
        fromColumn: columnIndex,
        fromIndex: itemIndex,
        toBoard: boardIndex,
        toColumn: command.columnIndex,
        toIndex: target.items.length,
        focusMode: 'target',
      });
      return true;
    }
    case 'copyLink':
    case 'copyInstance': {
      const linkId = linkIdForCard(card);
      // A reference needs the card to carry its link id in the file.
      if (card.linkId !== linkId) dispatch({ type: 'EDIT_ITEM', ...at, item: { linkId } });
      const reference = {
        kind: command.id === 'copyLink' ? ('link' as const) : ('instance' as const),
        documentPath,
        linkId,
        section: null,
        label: cardTitle(card.text),
      };
      storeCopiedReference(reference);
      deps.services.writeClipboardText(referenceText(reference, documentPath)).catch((error: unknown) => console.error('Link could not be copied', error));
      notify(t(command.id === 'copyLink' ? 'itemCard.toasts.linkCopied' : 'itemCard.toasts.instanceCopied'));
      return true;
    }
    case 'convertToCopy': {
      const text = flattenInstances(card.text, { resolveInstance: deps.resolveInstance });
      if (text === card.text) return false;
      dispatch({ type: 'EDIT_ITEM', ...at, item: { text } });
      return true;
    }
    case 'aiRewrite':
    case 'aiEdit':
    case 'aiAsk': {
      if (!deps.services.runAiAction) return false;
      const action = command.id === 'aiRewrite' ? 'rewrite' : command.id === 'aiEdit' ? 'edit' : 'ask';
      deps.services.runAiAction({ action, cards: cardsForCopy(board, ids) });
      return true;
    }
    case 'play':
      return edit({ play: command.value ?? undefined });
    case 'importance':
      return edit({ important: command.value });
    case 'syntax':
      return edit({ syntax: command.value ?? undefined });
    case 'tint':
      return edit({ tint: command.value ?? undefined });
    case 'blur':
      return edit({ blur: command.value ?? undefined });
    case 'group':
      dispatch({ type: 'CREATE_GROUP', ...at });
      return true;
    case 'ungroup':
      dispatch({ type: 'UNGROUP_ITEM', ...at });
      return true;
    case 'removeFromGroup':
      dispatch({ type: 'REMOVE_ITEM_FROM_GROUP', ...at });
      return true;
    case 'toggleContentCollapsed':
      if (ids.length > 1) dispatch({ type: 'BATCH_SET_ITEM_CONTENT_COLLAPSED', boardIndex, columnIndex, itemIds: ids, collapsed: !card.contentCollapsed });
      else dispatch({ type: 'SET_ITEM_CONTENT_COLLAPSED', ...at, collapsed: !card.contentCollapsed });
      return true;
    case 'addToGroup':
      dispatch({ type: 'ADD_ITEM_TO_GROUP', ...at, groupIndex: command.groupIndex });
      return true;
    case 'merge':
      if (ids.length < 2) return false;
      dispatch({ type: 'MERGE_SELECTED_ITEMS', boardIndex, columnIndex, itemIds: ids });
      return true;
    case 'addTop':
    case 'addAbove':
    case 'addBelow':
    case 'addBottom': {
      const fresh = emptyCard();
      dispatch({ type: 'INSERT_ITEM', boardIndex, columnIndex, itemIndex: indexFor(command.id.slice(3) as Position), item: fresh });
      requestCardEdit({ itemId: fresh.id, created: true });
      return true;
    }
    case 'delete':
      deps.askDelete();
      return true;
    case 'archive':
      dispatch({ type: 'ARCHIVE_ITEM', ...at });
      return true;
  }
}

const COMMAND_IDS = new Set<string>([
  'select', 'edit', 'cut', 'copyText', 'copyCard', 'copyLink', 'copyInstance', 'convertToCopy', 'pasteTop', 'pasteAbove',
  'pasteBelow', 'pasteBottom', 'duplicateTop', 'duplicateAbove', 'duplicateBelow', 'duplicateBottom', 'aiRewrite', 'aiEdit',
  'aiAsk', 'group', 'ungroup', 'removeFromGroup', 'toggleContentCollapsed', 'merge', 'addTop', 'addAbove', 'addBelow',
  'addBottom', 'delete', 'archive',
]);

/** A command request as a card command; `moveTo` needs its column. */
export function commandFromRequest(request: { command: string; columnIndex?: number }): CardCommand | null {
  if (request.command === 'moveTo') {
    return typeof request.columnIndex === 'number' ? { id: 'moveTo', columnIndex: request.columnIndex } : null;
  }
  return COMMAND_IDS.has(request.command) ? ({ id: request.command } as CardCommand) : null;
}
