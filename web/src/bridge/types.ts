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

// The identity of a file's content. Two revisions are the same when size and hash are equal;
// the modification time never takes part.
export interface FileRevision {
  mtimeMs: number | null;
  size: number;
  hash: string;
}

// What a document read answers.
export interface FileContent {
  content: string;
  revision: FileRevision;
}

// A new document made by a copy: its handle, the text read back and its revision.
export interface FileSnapshot {
  handle: DocumentHandle;
  content: string;
  revision: FileRevision;
}

// The answer of a conditional write.
export type SaveOutcome =
  | { status: 'saved'; revision: FileRevision }
  | { status: 'conflict'; revision: FileRevision }
  | { status: 'backupFailed'; message: string; revision: FileRevision };
