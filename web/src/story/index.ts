// Story tags, expressions and positions: the text rules the narrative analysis,
// play mode and the story exporters share.
export * from './tagText';
export * from './structuralTags';
export * from './expressions';
export * from './playTags';
export * from './positions';
export * from './imageFiles';
export * from './storyNodes';
export * from './storyEdges';
export * from './playDocument';
export * from './narrative';
export * from './translation';
export * from './narrativeClient';
export type { NarrativeAnswer, NarrativeRequest } from './narrativeWorkerProtocol';
export * from './runtime';
export * from './graphLayout';
