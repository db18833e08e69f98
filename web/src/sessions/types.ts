// The records of session files and of the snapshots windows answer when a session is collected.
import type { DocumentHandle } from '../bridge';
import type { WindowGeometry } from '../windows/geometry';
import type { InternalWorkspace } from '../workspace/surfaceState';

export const SESSION_TYPE = 'markdown-kanban-session';
export const SESSION_VERSION = 1;
export const DEFAULT_SESSION_FILE_NAME = 'tessmarch-session.session.json';

export interface SessionLocation {
  boardIndex: number;
  boardName: string | null;
  columnIndex: number;
  columnName: string | null;
  cardIndex: number | null;
  cardText: string | null;
  cardId?: string | null;
}

export type AssetKind = 'pdf' | 'mermaid' | 'plot' | 'play';
export const ASSET_KINDS: readonly AssetKind[] = ['pdf', 'mermaid', 'plot', 'play'];

export interface AssetOrigin {
  documentPath?: string;
  boardIndex?: number;
  boardName?: string;
  columnIndex?: number;
  columnName?: string;
  cardIndex?: number;
  cardId?: string;
  cardText?: string;
  assetIndex?: number;
}

export interface SessionFileEntry {
  path: string;
  readOnly?: true;
  active?: SessionLocation;
  window?: WindowGeometry;
  stackIndex?: number;
}

export interface SessionAssetEntry {
  kind: AssetKind;
  title?: string;
  origin?: AssetOrigin;
  payload?: Record<string, unknown>;
  window?: WindowGeometry;
  stackIndex?: number;
}

export interface SessionFile {
  type: typeof SESSION_TYPE;
  version: typeof SESSION_VERSION;
  description: string;
  createdAt: string;
  updatedAt: string;
  files: SessionFileEntry[];
  assets?: SessionAssetEntry[];
  workspace?: InternalWorkspace;
}

/** What a workspace window with a document answers to a collect request. */
export interface WindowSnapshot {
  handle: DocumentHandle;
  label: string;
  title: string;
  readOnly: boolean;
  dirty: boolean;
  active: SessionLocation;
  window: WindowGeometry | null;
  stackIndex?: number;
}

/** What a PDF, diagram, plot or play window answers. */
export interface AssetWindowSnapshot {
  kind: AssetKind;
  label: string;
  title: string;
  origin?: AssetOrigin;
  payload?: Record<string, unknown>;
  window: WindowGeometry | null;
}

export interface LoadedSessionFile {
  handle: DocumentHandle;
  readOnly: boolean;
  active?: SessionLocation;
  window?: WindowGeometry;
  stackIndex?: number;
}

export interface LoadedSessionAsset extends Omit<SessionAssetEntry, 'origin'> {
  origin?: AssetOrigin;
}

export interface LoadedSession {
  handle: DocumentHandle;
  description: string;
  files: LoadedSessionFile[];
  assets: LoadedSessionAsset[];
  workspace: InternalWorkspace | null;
  savedSignature: string;
  /** The file's own `createdAt`, kept when it is overwritten. */
  createdAt?: string;
}

/** The session a window belongs to, as every workspace window keeps it. */
export interface ActiveSessionRecord {
  path: string;
  handle: DocumentHandle;
  description: string;
  savedSignature: string;
  /** The live windows differ from the saved ones. */
  dirty: boolean;
}
