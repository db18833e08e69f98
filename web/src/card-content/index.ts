// Card content: the renderer of card text with its embeds, the media-reference rules, the fold
// store and the text-editing helpers.
export { CardContent, type CardContentProps } from './CardContent';
export { CardContentServicesProvider, defaultCardContentServices, useCardContentServices } from './services';
export { FoldStoreProvider, useFold, useFoldStore } from './FoldStoreProvider';
export { FoldStore, foldScope, HEADING_DISCLOSURE_EVENT } from './foldStore';
export { Lightbox, type LightboxProps } from './Lightbox';
export type * from './types';

export { segmentCardText, type ContentSegment, type EmbedSegment } from './segments';
export { flattenInstances, removeBlockIds } from './flatten';
export { classifyUrl, filterUrl, type LinkKind } from './urlFilter';
export { fountainToHtml } from './fountain';
export { sanitizeHtml, sanitizeSvg } from './sanitize';
export { parseReferenceTarget, instanceMode, type ReferenceTarget } from './referenceTarget';

export * from './mediaKinds';
export * from './folderNames';
export * from './mediaPaths';
export {
  collectMediaReferences,
  embedsToOlderForm,
  findMediaReferences,
  formatMediaReference,
  rawMediaReferences,
  rewriteMediaReferences,
  tagMediaFiles,
  type MediaReference,
} from './mediaReferences';
export * from './referenceRewrites';
export * from './editing';
