// Records that cross the bridge in more than one command.

export interface PathHandle {
  kind: 'path';
  path: string;
}

export interface BookmarkHandle {
  kind: 'bookmark';
  bookmarkData: string;
  displayName: string;
  lastKnownPath: string;
}

// How a document file is named between the interface and the backend.
export type DocumentHandle = PathHandle | BookmarkHandle;
