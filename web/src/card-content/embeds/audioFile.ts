// The file an audio embed plays: prepared through the document's asset access when the window
// has a handle, else the plain path in the asset folder.
import { invoke } from '../../bridge';
import { translate } from '../../i18n';
import { absoluteAssetPath } from '../mediaPaths';
import type { AssetRequest } from '../types';

const NOT_READY = {
  missing: 'cardContent.asset.missing',
  offline: 'cardContent.asset.offline',
  permissionRequired: 'cardContent.asset.permissionRequired',
  downloading: 'cardContent.asset.preparing',
} as const;

export async function assetFileForPlayback(request: AssetRequest): Promise<string> {
  if (!request.handle) {
    const path = absoluteAssetPath(request.documentPath, request.boardName, request.assetPath);
    if (path === null) throw new Error(translate('cardContent.asset.missing'));
    return path;
  }
  const answer = await invoke('prepare_asset', { handle: request.handle, assetPath: request.assetPath, boardName: request.boardName });
  if (answer.status === 'ready') return answer.absolutePath;
  if (answer.status === 'failed') throw new Error(answer.message);
  throw new Error(translate(NOT_READY[answer.status]));
}
