// How the player reaches its files: images as URLs the page can show, audio as absolute paths for
// the audio thread. The document handle goes along only for files of the document being played.
import { assetSourceUrl } from '../../asset-access';
import type { AudioClient } from '../../audio/audioClient';
import { audioClient } from '../../audio/audioClient';
import { invoke, type DocumentHandle } from '../../bridge';
import { absoluteAssetPath } from '../../card-content/mediaPaths';
import { assetFileForPlayback } from '../../card-content/embeds/audioFile';
import type { AssetRequest } from '../../card-content/types';
import type { PlayDocument } from '../../story/playDocument';

export interface PlayMedia {
  audio: Pick<AudioClient, 'play' | 'stop' | 'stopAll'>;
  /** A URL to draw, or null when the file cannot be had. */
  imageUrl(request: AssetRequest): Promise<string | null>;
  /** The absolute path of an audio file; rejects when it cannot be had. */
  audioFile(request: AssetRequest): Promise<string>;
}

async function imageUrl(request: AssetRequest): Promise<string | null> {
  if (!request.handle) {
    const path = absoluteAssetPath(request.documentPath, request.boardName, request.assetPath);
    return path === null ? null : assetSourceUrl(path);
  }
  const answer = await invoke('prepare_asset', { handle: request.handle, assetPath: request.assetPath, boardName: request.boardName });
  return answer.status === 'ready' ? assetSourceUrl(answer.absolutePath, answer.revision) : null;
}

export function defaultPlayMedia(): PlayMedia {
  return { audio: audioClient(), imageUrl, audioFile: assetFileForPlayback };
}

export interface MediaPlace {
  documentPath: string;
  handle: DocumentHandle | null;
  boardName: string;
}

/** A file of the play document as an asset request: its own board and document when stamped. */
export function assetRequest(
  place: MediaPlace,
  file: string,
  stamp: { boardName?: string; documentPath?: string } = {},
): AssetRequest {
  const documentPath = stamp.documentPath ?? place.documentPath;
  return {
    documentPath,
    boardName: stamp.boardName ?? place.boardName,
    assetPath: file,
    handle: documentPath === place.documentPath ? place.handle : null,
  };
}

export function normaliseAudioFile(file: string): string {
  let out = file.replace(/\\/g, '/');
  while (out.startsWith('./')) out = out.slice(2);
  return out;
}

export function audioRequest(doc: PlayDocument, place: MediaPlace, file: string): AssetRequest {
  const wanted = normaliseAudioFile(file);
  const asset = Object.values(doc.assets.audio).find((a) => normaliseAudioFile(a.file) === wanted);
  return assetRequest(place, wanted, asset ?? {});
}
