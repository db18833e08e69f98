// Item cards: the card with its face, editor and menus, the plain card list, and the pure rules
// behind them (edit text, draft merge, keys, commands, splitting, pastes and drops).
export { ItemCard, type ItemCardProps, type ReadingController } from './ItemCard';
export { CardList, type CardListProps } from './CardList';
export { CardServicesProvider, defaultCardServices, useCardServices, type CardServices, type MediaTarget } from './cardServices';
export { cardEditText, parseEditText, patchFromEditText, type EditTextOptions } from './editText';
export { mergeDraft, type DraftMerge, type ConflictChoice } from './draftMerge';
export { cardKeyCommand, type CardKeyCommand, type CardKeyContext } from './cardKeys';
export { planDuplicate, planInsert, planLeitnerAnswer, planMove, planMoveToDone, type CardPlace } from './cardCommands';
export { splitEditText } from './split';
export { makePasteFileName } from './pasteNames';
export { followInternalLink, locateCard } from './internalLinks';
export {
  ITEM_EDIT_REQUEST,
  OPEN_CARD_MENU,
  CLOSE_CARD_MENUS,
  MENU_SYNC,
  PREVIEW_SYNC,
  DRAFT_EDITOR_SYNC,
  COLUMN_ADD_REQUEST,
  requestCardEdit,
  type EditRequest,
} from './cardEvents';
export { isCardEditorOpen } from '../workspace-commands';
