export { CrossFileCache, type ReadDocument } from './cache';
export { CrossFileProvider, crossFileServices, readCrossFileBoards, setStoryTranslationReader } from './CrossFileProvider';
export { flattenAcrossFiles, type FlattenContext } from './flatten';
export { readIncludeDirective, resolveExternalIncludes, type IncludeDiagnostic, type IncludeResolutionError, type IncludeResult } from './includes';
export { openReferenceSource, type SourceOpeners } from './openSource';
export { isMarkdownPath, resolveReference, type CrossFileLoader, type Resolution, type ResolutionMode, type ResolveContext } from './resolve';
export { WindowCrossFileSources } from './WindowSources';
