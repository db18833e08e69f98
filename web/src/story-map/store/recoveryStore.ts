// Recovery copies of map changes that have not reached the disk yet, in the webview's database so
// that they survive a closed window, a crash or a restart.
export const RECOVERY_DB = 'tessmarch-map-recovery';
export const RECOVERY_STORE = 'maps';
const RECOVERY_PREFIX = 'tessmarch.map.recovery:';

export interface MapRecoveryCopy {
  /** Signature of the disk text the change was made on; "" when there was none. */
  base: string;
  /** The side file text not yet confirmed on disk. */
  content: string;
}

export function mapRecoveryKey(documentKey: string): string {
  return RECOVERY_PREFIX + documentKey;
}

function isCopy(value: unknown): value is MapRecoveryCopy {
  return typeof value === 'object' && value !== null && typeof (value as MapRecoveryCopy).base === 'string' && typeof (value as MapRecoveryCopy).content === 'string';
}

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const factory = globalThis.indexedDB;
    if (!factory) {
      reject(new Error('no database'));
      return;
    }
    const request = factory.open(RECOVERY_DB, 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(RECOVERY_STORE)) request.result.createObjectStore(RECOVERY_STORE);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('database not opened'));
    request.onblocked = () => reject(new Error('database blocked'));
  });
}

/** Runs one transaction; resolves once it completed, with what `use` produced. */
async function withStore<T>(mode: IDBTransactionMode, use: (store: IDBObjectStore) => IDBRequest | null): Promise<T | undefined> {
  const db = await openDatabase();
  try {
    return await new Promise<T | undefined>((resolve, reject) => {
      const tx = db.transaction(RECOVERY_STORE, mode);
      const request = use(tx.objectStore(RECOVERY_STORE));
      tx.oncomplete = () => resolve(request ? (request.result as T) : undefined);
      tx.onerror = () => reject(tx.error ?? new Error('transaction failed'));
      tx.onabort = () => reject(tx.error ?? new Error('transaction aborted'));
    });
  } finally {
    db.close();
  }
}

function legacyStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The copy under `key`: the database's, else an older one kept in local storage; never fails. */
export async function readMapRecovery(key: string): Promise<MapRecoveryCopy | null> {
  try {
    const value = await withStore<unknown>('readonly', (store) => store.get(key));
    if (isCopy(value)) return { base: value.base, content: value.content };
  } catch {
    // Fall through to the older place.
  }
  try {
    const text = legacyStorage()?.getItem(key);
    if (!text) return null;
    const value: unknown = JSON.parse(text);
    return isCopy(value) ? { base: value.base, content: value.content } : null;
  } catch {
    return null;
  }
}

/** True once the copy is stored; false on any failure. */
export async function writeMapRecovery(key: string, copy: MapRecoveryCopy): Promise<boolean> {
  try {
    await withStore('readwrite', (store) => store.put({ base: copy.base, content: copy.content }, key));
    return true;
  } catch {
    return false;
  }
}

export async function deleteMapRecovery(key: string): Promise<void> {
  try {
    await withStore('readwrite', (store) => store.delete(key));
  } catch {
    // Nothing more to do: a copy left behind is offered again and can be dismissed then.
  }
  try {
    legacyStorage()?.removeItem(key);
  } catch {
    // As above.
  }
}
