export { buildDocxExportDocument, type DocxBuildInput, type DocxBuildOptions, type SourcedBoard } from './buildDocument';
export { cardContentToDocxBlocks, fountainToDocxParagraphs, type DocxDisplayOptions } from './cardBlocks';
export { cardMarkdownToDocxBlocks, type MarkdownBlockOptions } from './markdownBlocks';
export { exportBaseName, exportDocx, saveDocxExport, type DocxExportDeps } from './exportDocx';
export { ListIdAllocator } from './listIds';
