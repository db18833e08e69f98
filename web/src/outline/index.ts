// The outline of the document: its tree, the panel beside the board and its toggle.
export { buildOutlineTree, entryOf, type OutlineNode, type OutlineTree, type OutlineKind, type BuildInput } from './tree';
export { flattenRows, searchKeep, matchRanges, fold, type OutlineRow, type Expansion } from './rows';
export { cardLabel, cleanMarkdown } from './labels';
export { prepareRename, saveRename, type RenameDraft, type RenameOutcome } from './rename';
export { sectionsOf, clearHeadingCache, headingCacheStats, HEADING_CACHE_LIMIT, mayHoldSections } from './headingCache';
export { OutlinePanel } from './OutlinePanel';
export { OutlineHost } from './OutlineHost';
export { toggleOutline, useOutlineVisible, outlineVisible, setOutlineVisible, outlinePlacement, OUTLINE_VISIBLE_KEY } from './visibility';
