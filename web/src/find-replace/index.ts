// Finding and replacing text in the cards and tags of the document.
export { buildFindPattern, escapePattern, matchRanges, type FindOptions, type FindPattern } from './pattern';
export { findMatches, compareMatchPlace, type FindMatch, type FindScope } from './matches';
export { planReplacement, positionAfterReplace } from './replace';
export { readFindState, writeFindState, readMapScope, FIND_REPLACE_STATE_KEY, MAP_SCOPE_KEY, type FindReplaceState, type MapScope } from './panelState';
export { FindReplacePanel, type FindReplacePanelProps, type StoryMapFindHost } from './FindReplacePanel';
export { FindReplaceHost, openFindReplace, OPEN_FIND_REPLACE_EVENT } from './FindReplaceHost';
export { paintHighlights, clearHighlights } from './highlights';
export { mapFindScope, setMapFindScope } from './mapFindScope';
