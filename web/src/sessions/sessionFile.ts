// Building, reading and comparing session files.
import type { DocumentHandle } from '../bridge';
import { handleFileName, handlePath, pathHandle } from '../document-handle';
import { isWindowGeometry, type WindowGeometry } from '../windows/geometry';
import { cleanInternalWorkspace, type InternalWorkspace } from '../workspace/surfaceState';
import { relativeSessionPath, resolveSessionPath } from './paths';
import {
  ASSET_KINDS,
  DEFAULT_SESSION_FILE_NAME,
  SESSION_TYPE,
  SESSION_VERSION,
  type AssetKind,
  type AssetOrigin,
  type LoadedSession,
  type LoadedSessionAsset,
  type LoadedSessionFile,
  type SessionAssetEntry,
  type SessionFile,
  type SessionFileEntry,
  type SessionLocation,
} from './types';

export const NOT_A_SESSION = 'Not a VantreQuill:Tessmarch session file';
export const NO_FILES_LIST = 'Session file does not contain a files list';
export const NO_MARKDOWN_FILES = 'Session file does not reference any Markdown files';
export const unsupportedVersion = (version: unknown) => `Unsupported session version: ${String(version)}`;

const isRecord = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);
const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const textOrNull = (v: unknown) => v === null || typeof v === 'string';

/** Only Markdown documents are opened from a session: nothing else gets an open marker written. */
export function isMarkdownPath(path: string): boolean {
  return path.trim().toLowerCase().endsWith('.md');
}

export function isSessionFilePath(path: string): boolean {
  return path.trim().toLowerCase().endsWith('.session.json');
}

// Documents and their windows as saved

export interface SessionDocument {
  handle: DocumentHandle;
  readOnly: boolean;
  active?: SessionLocation | null;
  window?: WindowGeometry | null;
  stackIndex?: number;
}

export interface SessionAsset {
  kind: AssetKind;
  title?: string;
  origin?: AssetOrigin;
  payload?: Record<string, unknown>;
  window?: WindowGeometry | null;
  stackIndex?: number;
}

function withoutCardId(location: SessionLocation): SessionLocation {
  const { boardIndex, boardName, columnIndex, columnName, cardIndex, cardText } = location;
  return { boardIndex, boardName, columnIndex, columnName, cardIndex, cardText };
}

export interface BuildOptions {
  description: string;
  createdAt?: string | null;
  assets?: readonly SessionAsset[];
  workspace?: InternalWorkspace | null;
  now?: Date;
}

export function buildSessionFile(documents: readonly SessionDocument[], sessionPath: string, options: BuildOptions): SessionFile {
  const now = (options.now ?? new Date()).toISOString();
  const file: SessionFile = {
    type: SESSION_TYPE,
    version: SESSION_VERSION,
    description: options.description,
    createdAt: options.createdAt || now,
    updatedAt: now,
    files: documents.map((doc) => {
      const entry: SessionFileEntry = { path: relativeSessionPath(sessionPath, handlePath(doc.handle)) };
      if (doc.readOnly) entry.readOnly = true;
      if (doc.active) entry.active = withoutCardId(doc.active);
      if (doc.window) entry.window = doc.window;
      if (doc.stackIndex !== undefined) entry.stackIndex = doc.stackIndex;
      return entry;
    }),
  };
  const assets = options.assets ?? [];
  if (assets.length > 0)
    file.assets = assets.map((asset) => {
      const entry: SessionAssetEntry = { kind: asset.kind };
      if (asset.title) entry.title = asset.title;
      if (asset.origin) {
        const origin = { ...asset.origin };
        if (origin.documentPath) origin.documentPath = relativeSessionPath(sessionPath, origin.documentPath);
        entry.origin = origin;
      }
      if (asset.payload) entry.payload = asset.payload;
      if (asset.window) entry.window = asset.window;
      if (asset.stackIndex !== undefined) entry.stackIndex = asset.stackIndex;
      return entry;
    });
  if (options.workspace) file.workspace = options.workspace;
  return file;
}

/** The file's text: two-space JSON and one line feed. */
export function sessionFileText(file: SessionFile): string {
  return `${JSON.stringify(file, null, 2)}\n`;
}

// Reading

function readLocation(v: unknown): SessionLocation | undefined {
  if (!isRecord(v)) return undefined;
  if (!isNumber(v.boardIndex) || !isNumber(v.columnIndex)) return undefined;
  if (!textOrNull(v.boardName) || !textOrNull(v.columnName) || !textOrNull(v.cardText)) return undefined;
  if (!(v.cardIndex === null || isNumber(v.cardIndex))) return undefined;
  if (!(v.cardId === undefined || textOrNull(v.cardId))) return undefined;
  const location: SessionLocation = {
    boardIndex: v.boardIndex,
    boardName: v.boardName as string | null,
    columnIndex: v.columnIndex,
    columnName: v.columnName as string | null,
    cardIndex: v.cardIndex as number | null,
    cardText: v.cardText as string | null,
  };
  if (typeof v.cardId === 'string' || v.cardId === null) location.cardId = v.cardId;
  return location;
}

function readWindow(v: unknown): WindowGeometry | undefined {
  return isWindowGeometry(v) ? (v as WindowGeometry) : undefined;
}

const ORIGIN_NUMBERS = ['boardIndex', 'columnIndex', 'cardIndex', 'assetIndex'] as const;
const ORIGIN_TEXTS = ['documentPath', 'boardName', 'columnName', 'cardId', 'cardText'] as const;

function readOrigin(v: unknown, sessionPath: string): AssetOrigin | undefined {
  if (!isRecord(v)) return undefined;
  for (const key of ORIGIN_NUMBERS) if (v[key] !== undefined && !isNumber(v[key])) return undefined;
  for (const key of ORIGIN_TEXTS) if (v[key] !== undefined && typeof v[key] !== 'string') return undefined;
  const origin: AssetOrigin = {};
  for (const key of [...ORIGIN_NUMBERS, ...ORIGIN_TEXTS]) if (v[key] !== undefined) (origin as Record<string, unknown>)[key] = v[key];
  if (origin.documentPath) origin.documentPath = resolveSessionPath(sessionPath, origin.documentPath);
  return origin;
}

export function parseSessionFile(text: string, handle: DocumentHandle): LoadedSession {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    throw new Error(NOT_A_SESSION);
  }
  if (!isRecord(data) || data.type !== SESSION_TYPE) throw new Error(NOT_A_SESSION);
  if (data.version !== SESSION_VERSION) throw new Error(unsupportedVersion(data.version));
  if (!Array.isArray(data.files)) throw new Error(NO_FILES_LIST);
  const sessionPath = handlePath(handle);

  const files: LoadedSessionFile[] = [];
  for (const entry of data.files) {
    if (!isRecord(entry) || typeof entry.path !== 'string' || entry.path.trim() === '') continue;
    if (!isMarkdownPath(entry.path)) continue;
    const file: LoadedSessionFile = {
      handle: pathHandle(resolveSessionPath(sessionPath, entry.path.trim())),
      readOnly: entry.readOnly === true,
    };
    const active = readLocation(entry.active);
    if (active) file.active = active;
    const window = readWindow(entry.window);
    if (window) file.window = window;
    if (isNumber(entry.stackIndex)) file.stackIndex = entry.stackIndex;
    files.push(file);
  }

  const assets: LoadedSessionAsset[] = [];
  if (Array.isArray(data.assets))
    for (const entry of data.assets) {
      if (!isRecord(entry) || !ASSET_KINDS.includes(entry.kind as AssetKind)) continue;
      const asset: LoadedSessionAsset = { kind: entry.kind as AssetKind };
      if (typeof entry.title === 'string') asset.title = entry.title;
      const origin = readOrigin(entry.origin, sessionPath);
      if (origin) asset.origin = origin;
      if (isRecord(entry.payload)) asset.payload = entry.payload;
      const window = readWindow(entry.window);
      if (window) asset.window = window;
      if (isNumber(entry.stackIndex)) asset.stackIndex = entry.stackIndex;
      assets.push(asset);
    }

  const workspace = cleanInternalWorkspace(data.workspace);
  if (files.length === 0) throw new Error(NO_MARKDOWN_FILES);
  const session: LoadedSession = {
    handle,
    description: typeof data.description === 'string' ? data.description : '',
    files,
    assets,
    workspace,
    savedSignature: sessionSignature(files, sessionPath, workspace),
  };
  if (typeof data.createdAt === 'string') session.createdAt = data.createdAt;
  return session;
}

// Comparing

export interface SignatureWindow {
  handle: DocumentHandle;
  readOnly: boolean;
  active?: { boardIndex: number; boardName: string | null } | null;
  window?: WindowGeometry | null;
}

/**
 * What a session's layout is compared by: documents, read-only flags, active boards and rounded
 * window rectangles. Stacking, columns, cards, titles and asset windows do not count.
 */
export function sessionSignature(
  windows: readonly SignatureWindow[],
  sessionPath: string,
  workspace?: InternalWorkspace | null,
): string {
  const entries = windows.map((w) => {
    const entry: Record<string, unknown> = { path: relativeSessionPath(sessionPath, handlePath(w.handle)) };
    if (w.readOnly) entry.readOnly = true;
    if (w.active) entry.active = { boardIndex: w.active.boardIndex, boardName: w.active.boardName };
    if (w.window)
      entry.window = {
        x: Math.round(w.window.x),
        y: Math.round(w.window.y),
        width: Math.round(w.window.width),
        height: Math.round(w.window.height),
        unit: 'logical',
      };
    return JSON.stringify(entry);
  });
  entries.sort((a, b) => a.localeCompare(b));
  const files = entries.map((e) => JSON.parse(e) as unknown);
  return JSON.stringify(workspace ? { files, workspace } : files);
}

// Names

/** The name the save dialog offers: the session's own, else one after the document. */
export function defaultSessionFileName(sessionPath: string | null | undefined, documentHandle: DocumentHandle | null | undefined): string {
  if (sessionPath) {
    const name = handleFileName(pathHandle(sessionPath));
    if (name) return name;
  }
  const documentName = handleFileName(documentHandle);
  if (documentName) return `${documentName.replace(/\.md$/i, '')}.session.json`;
  return DEFAULT_SESSION_FILE_NAME;
}

/** A typed name made a session file name: only the exact ending ".session.json" is kept. */
export function normaliseSessionFileName(typed: string): string {
  const name = typed.trim();
  if (name === '') return DEFAULT_SESSION_FILE_NAME;
  if (name.endsWith('.session.json')) return name;
  return `${name.replace(/\.json$/i, '')}.session.json`;
}

/** A bare typed name goes beside the active session; a name with a folder is used as typed. */
export function placeSessionFileName(name: string, activeSessionPath: string | null | undefined): string {
  if (!activeSessionPath || /[\\/]/.test(name)) return name;
  const separator = activeSessionPath.includes('\\') && !activeSessionPath.includes('/') ? '\\' : '/';
  const cut = Math.max(activeSessionPath.lastIndexOf('/'), activeSessionPath.lastIndexOf('\\'));
  if (cut < 0) return name;
  return `${activeSessionPath.slice(0, cut)}${separator}${name}`;
}
