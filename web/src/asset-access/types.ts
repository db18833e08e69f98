// The records of the window's asset loader.
import type { DocumentHandle } from '../bridge';
import type { AssetPlaceRefusal } from './placeRefusal';

export type AssetLoadState =
  | { status: 'preparing' }
  | { status: 'ready'; src: string; filePath: string; revision?: string; downloadRequired?: boolean }
  | { status: 'missing' }
  | { status: 'permissionRequired' }
  | { status: 'offline' }
  | { status: 'failed'; error: string }
  /** Refused for where the reference points (see placeRefusal); retrying cannot help. */
  | { status: 'refused'; reason: AssetPlaceRefusal };

export type AssetLoadStatus = AssetLoadState['status'];

/** One media reference of a card, as the embeds and the audio player ask for it. */
export interface AssetRequest {
  handle: DocumentHandle | null;
  documentPath: string;
  /** The reference as written in the card. */
  assetPath: string;
  boardName: string;
}

export type ProjectAccessState = 'unknown' | 'notRequired' | 'granted' | 'missing';

export type AccessErrorKind = 'folderAccess' | 'downloading' | 'offline';
