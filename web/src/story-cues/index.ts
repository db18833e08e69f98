export type { CueDefinitions, CueMarker, HeadingSection, StoryCueScan, StoryGroup } from './types';
export { EMPTY_SCAN, scanStoryCues, type ScanOptions } from './scan';
export { countingText, countingTextWithOffsets, cuesInRange, omitHeadingLines, splitInlineCues, type InlinePiece, type OffsetText } from './transforms';
export { cueTypesInForce, CUE_TYPE_PATTERN, isValidCueTypeName, RESERVED_CUE_TYPES, STORY_CUE_SETTINGS_TEXTS } from './definitions';
export { dispatchHeadingDisclosure, HEADING_DISCLOSURE_EVENT, type HeadingDisclosureDetail } from './events';
export { cueRendering } from './rendering';
