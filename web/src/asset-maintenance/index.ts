// Upkeep of the media beside a document: the renamed document asset folder, and what the clean-up
// of unused media must know to leave used files alone.
export { renameDocumentAssetFolder } from './documentFolderRename';
export { buildAssetReferenceInputs, type AssetReferenceInputs } from './referenceInputs';
export { formatAssetSize } from './sizeLabels';
