// Word and character counts as a reader sees them, the count settings, the count inspector and
// the reader statistics of the story map.
export { addCounts, countCharacters, countText, NO_COUNTS, COUNT_CACHE_SIZE, type Counts } from './countText';
export { countCard, countableText, documentCardSyntax, expandInstances, holdsInstanceReference, type CountOptions } from './countCard';
export { filterVisibleItems } from './visibleItems';
export { countBoard, countColumn, countDocument } from './aggregate';
export {
  cycleCountMode,
  formatCounts,
  resolveBoardCountMode,
  resolveCardCountMode,
  resolveColumnCountMode,
  displayedColumnCounts,
  resolveColumnCountScope,
  showsColumnTotal,
  type CountLabels,
} from './modes';
export { normalizeCountStats as readCountSettings } from '../document/countStats';
export { buildCountInspectorPayload, mergeInspectorUpdate, type CountInspectorPayload } from './inspectorPayload';
export { readingMinutes, type ReaderStats, type ReaderStatsAnswer, type ReaderStatsContext, type ReaderStatsEntry, type ReaderStatsRequest } from './readerStatsProtocol';
export { requestReaderStats, createReaderStatsWorker } from './readerStatsClient';
export { countOptionsOf, useCountOptions } from './useCountOptions';
export { CountInspectorContent, COMPACT_INSPECTOR_WIDTH, documentModeFor, type CountInspectorContentProps } from './CountInspectorContent';
export { parentLabelOf, readInitialPayload, readInspectorPayload } from './inspectorWindow';
export { DocumentCountJob, type DocumentCounts } from './countJob';
export { useDocumentCounts, COUNT_SLICE_MS } from './useDocumentCounts';
