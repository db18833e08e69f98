// The recently used documents: `recent-file.json` in the application's configuration folder, which
// the backend also reads at start to grant each document, mirrored in local storage. Every failure
// is silent: a missing or broken source falls through to the next one, a failed write is ignored.
import { invoke, type DocumentHandle } from '../bridge';
import { isDocumentHandle } from '../document-handle';

export const RECENT_DOCUMENTS_LIMIT = 15;
export const RECENT_FILE_NAME = 'recent-file.json';
export const RECENT_DOCS_KEY = 'kanban_recent_docs';
export const RECENT_DOC_KEY = 'kanban_recent_doc';
export const LAST_FILE_KEY = 'kanban_last_file';

/** Entries with the same key are the same document. */
export function recentDocumentKey(handle: DocumentHandle): string {
  if (handle.kind === 'path') return `file:${handle.path}`;
  return `file:${handle.lastKnownPath !== '' ? handle.lastKnownPath : handle.displayName}`;
}

// Only the handle's own fields, in the order the backend writes them.
function plainHandle(handle: DocumentHandle): DocumentHandle {
  if (handle.kind === 'path') return { kind: 'path', path: handle.path };
  return {
    kind: 'bookmark',
    bookmarkData: handle.bookmarkData,
    displayName: handle.displayName,
    lastKnownPath: handle.lastKnownPath,
  };
}

/** Valid entries only, the first of each key kept, at most the limit. */
export function normalizeRecentDocuments(list: readonly unknown[]): DocumentHandle[] {
  const seen = new Set<string>();
  const out: DocumentHandle[] = [];
  for (const entry of list) {
    if (!isDocumentHandle(entry)) continue;
    const key = recentDocumentKey(entry);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(plainHandle(entry));
    if (out.length === RECENT_DOCUMENTS_LIMIT) break;
  }
  return out;
}

function storageGet(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function storageSet(key: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Storage may be full or disabled.
  }
}

function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

async function readRecentFile(): Promise<unknown> {
  try {
    return parseJson(await invoke('fs.read_text_file', { path: RECENT_FILE_NAME, baseDir: 'appConfig' }));
  } catch {
    return undefined;
  }
}

// The file's list, or null when the file says nothing and the older stores are to be asked.
function listFromFile(record: unknown): DocumentHandle[] | null {
  if (!record || typeof record !== 'object' || Array.isArray(record)) return null;
  const r = record as Record<string, unknown>;
  let candidates: unknown[] = [];
  if (Array.isArray(r.handles)) candidates = r.handles;
  else if (isDocumentHandle(r.handle)) candidates = [r.handle];
  else if (typeof r.path === 'string' && r.path.trim() !== '') candidates = [{ kind: 'path', path: r.path }];
  const list = normalizeRecentDocuments(candidates);
  // An empty list written on purpose (or an explicit null) is an answer too.
  if (list.length > 0 || Array.isArray(r.handles) || r.handle === null) return list;
  return null;
}

async function storeList(list: DocumentHandle[]): Promise<void> {
  storageSet(RECENT_DOC_KEY, list.length > 0 ? JSON.stringify(list[0]) : null);
  storageSet(RECENT_DOCS_KEY, JSON.stringify(list));
  const record = { handle: list[0] ?? null, handles: list };
  try {
    await invoke('fs.write_text_file', { path: RECENT_FILE_NAME, contents: JSON.stringify(record), baseDir: 'appConfig' });
  } catch {
    // The local-storage mirror still holds the list.
  }
}

async function readUnqueued(): Promise<DocumentHandle[]> {
  const fromFile = listFromFile(await readRecentFile());
  if (fromFile) {
    await storeList(fromFile);
    return fromFile;
  }
  const mirrored = parseJson(storageGet(RECENT_DOCS_KEY));
  if (Array.isArray(mirrored)) {
    const list = normalizeRecentDocuments(mirrored);
    if (list.length > 0) {
      await storeList(list);
      return list;
    }
  }
  const single = parseJson(storageGet(RECENT_DOC_KEY));
  if (isDocumentHandle(single)) {
    const list = [plainHandle(single)];
    await storeList(list);
    return list;
  }
  const lastFile = storageGet(LAST_FILE_KEY);
  if (lastFile !== null && lastFile.trim() !== '') {
    const list: DocumentHandle[] = [{ kind: 'path', path: lastFile }];
    await storeList(list);
    storageSet(LAST_FILE_KEY, null);
    return list;
  }
  return [];
}

// One read-modify-write at a time in this window, so two quick remembers both land.
let queue: Promise<unknown> = Promise.resolve();
function queued<T>(task: () => Promise<T>): Promise<T> {
  const run = queue.then(task, task);
  queue = run.catch(() => undefined);
  return run;
}

/** The recent documents, most recent first. */
export function readRecentDocuments(): Promise<DocumentHandle[]> {
  return queued(readUnqueued);
}

/** Stores the list (normalised) in local storage and in the file; answers what was stored. */
export function writeRecentDocuments(list: readonly DocumentHandle[]): Promise<DocumentHandle[]> {
  return queued(async () => {
    const normalized = normalizeRecentDocuments(list);
    await storeList(normalized);
    return normalized;
  });
}

/** Puts the document first; an older entry of the same document drops out. */
export function rememberRecentDocument(handle: DocumentHandle): Promise<DocumentHandle[]> {
  return queued(async () => {
    const list = normalizeRecentDocuments([handle, ...(await readUnqueued())]);
    await storeList(list);
    return list;
  });
}
