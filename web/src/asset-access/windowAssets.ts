// The asset loader of this window, on the platform the interface was built for.
import { PLATFORM } from '../windows/platform';
import { createAssetAccess } from './assetLoader';
import { createProjectAssetAccessHook } from './projectAccess';

export const windowAssetAccess = createAssetAccess({ ios: PLATFORM === 'ios' });

export const {
  prepareAssetStatus,
  getAssetStatus,
  subscribeAssetStatus,
  retryAssetStatus,
  recoverAssetLoad,
  retryBlockedAssets,
  resetAssetStatuses,
  resolveAssetFilePath,
  preloadDocumentAssets,
  setProjectAccessState,
  getProjectAccessState,
  subscribeProjectAccessState,
  requestAssetAccessPrompt,
  subscribeAssetAccessPrompt,
} = windowAssetAccess;

export const useProjectAssetAccess = createProjectAssetAccessHook(windowAssetAccess);
