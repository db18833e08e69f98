// Showing one card, and the scrolling that reveals and keyboard moves share.
export { revealCard, locateCardById, cardElementById, centreCard, revealColumn, REVEAL_LOCALLY_EVENT, FLASH_CLASS, FLASH_MS } from './revealCard';
export { useRevealRequests, isOwnRevealSource, STORY_GRAPH_REVEAL_EVENT, PLAY_REVEAL_EVENT } from './useRevealRequests';
export { captureReadingAnchor, scrollAnchorIntoView, anchorHeight, type RevealAnchor } from './anchors';
export { scrollIntoViewAmounts, SCROLL_MARGIN, type Box, type Block, type ScrollRequest } from './scrollRule';
export { moveFocusToColumn, pageScrollColumn, chooseColumnTarget, rememberCardPlace, rememberedPlace, PAGE_SHARE, type ColumnTarget, type ColumnTargetInput, type FocusMoveFrom } from './focusMoves';
export { smoothScrollTo, smoothScrollBy, scrollerFor, setSmoothScrollPreference, easeFactor } from './easedScroll';
