// Assets of the window: statuses of card media, their `asset` URLs, preloading, and project folder
// access with its banner and dialog.
export * from './types';
export { assetDocumentKey, assetStatusKey } from './assetKeys';
export { ASSET_URL_PREFIX, assetReferenceUrl, assetSourceUrl, assetUrlOfPath, withAssetRevision } from './assetUrl';
export { classifyAccessError, isPermissionRequiredError } from './accessErrors';
export { collectPreloadReferences, type PreloadBoard, type PreloadReference } from './preloadReferences';
export {
  createAssetAccess,
  DOWNLOAD_TIMED_OUT,
  MAX_PREPARE_ATTEMPTS,
  PREPARATION_FAILED,
  type AssetAccess,
  type AssetAccessOptions,
} from './assetLoader';
export { createProjectAssetAccessHook, type ProjectAssetAccess } from './projectAccess';
export { AssetAccessBanner, type AssetAccessBannerProps } from './AssetAccessBanner';
export * from './windowAssets';
