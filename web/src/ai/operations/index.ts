// The draft, rewrite and ask operations: their context, messages and how answers are read.
export type * from './types';
export { operationForMode } from './operationForMode';
export { draftCardsOperation } from './draftCards';
export { rewriteOperation } from './rewrite';
export { askOperation, SCOPE_CARD_SOURCE_LIMIT } from './ask';
export { targetIds, scopeCardIds, isContainerSelection } from './scope';
export { readCardRecords, listItemToRaw, type CardRecord } from './cardsAnswer';
export { validateCandidates, storyIdOf } from './candidates';
export { checkAsWritten } from './asWritten';
export { parseRewriteJson, checkRewrites } from './rewriteJson';
export { repeatsSurroundings } from './repetition';
export { withPanelSources } from './panelSources';
