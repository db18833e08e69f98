// Assets of the window: statuses of card media, their `asset` URLs, preloading, and project folder
// access with its banner and dialog.
export * from './types';
export { assetDocumentKey, assetStatusKey } from './assetKeys';
export { ASSET_URL_PREFIX, assetReferenceUrl, assetSourceUrl, assetUrlOfPath, withAssetRevision } from './assetUrl';
export { probeAssetUrl, retryAfterMs, type AssetProbe } from './assetProbe';
export { classifyAccessError, isPermissionRequiredError } from './accessErrors';
export { collectPreloadReferences, type PreloadBoard, type PreloadReference } from './preloadReferences';
export {
  createAssetAccess,
  DOWNLOAD_TIMED_OUT,
  MAX_LOAD_RETRIES,
  MAX_PREPARE_ATTEMPTS,
  MEDIA_STILL_BUSY,
  MEDIA_UNREADABLE,
  PREPARATION_FAILED,
  type LoadRecovery,
  type AssetAccess,
  type AssetAccessOptions,
} from './assetLoader';
export { createProjectAssetAccessHook, type ProjectAssetAccess } from './projectAccess';
export { AssetAccessBanner, type AssetAccessBannerProps } from './AssetAccessBanner';
export * from './windowAssets';
