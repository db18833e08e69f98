// The story command engine: every story change the map makes, as document actions.
export { runStoryCommand } from './runStoryCommand';
export { storyDocumentReducer } from './reducer';
export { cacheNarrativeAnalysis, clearNarrativeAnalysisCache } from './analysisCache';
export { STORY_MESSAGES } from './messages';
export { isSupportedAudioFile } from './libraryCommands';
export { isIncludedBoard, StoryCommandError } from './work';
export type * from './types';
export { storyCommandPendingIds } from './pending';
