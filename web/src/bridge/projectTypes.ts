// The plans of the project commands. The interface reads a few fields and changes only the
// entries' texts of a duplicate; everything else goes back to the backend as it came.

export interface DuplicateEntry {
  source: string;
  target: string;
  directory: boolean;
  original: string | null;
  content: string | null;
}

export interface DuplicatePlan {
  sourcePath: string;
  targetPath: string;
  knownPaths: string[];
  /** From each source document path to its target, in plan order. */
  documents: Record<string, string>;
  entries: DuplicateEntry[];
  [other: string]: unknown;
}

export type RenameMoveKind = 'document' | 'storyMap' | 'assets' | 'session' | 'translation';

export interface RenameMove {
  source: string;
  target: string;
  kind: RenameMoveKind;
}

export interface RenamePlan {
  sourcePath: string;
  targetPath: string;
  moves: RenameMove[];
  documentContent: string | null;
  sessionContent: string | null;
  [other: string]: unknown;
}
