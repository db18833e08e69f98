// Moving the values that local storage keeps per document (export preferences, per-board
// settings) from the old path of a renamed document to the new one.

function encodedPath(path: string): string {
  let forward = path.replace(/\\/g, '/').trim();
  while (forward.length > 1 && forward.endsWith('/')) forward = forward.slice(0, -1);
  return encodeURIComponent(forward);
}

/** The key with the first occurrence of `from` that stands between key boundaries replaced. */
export function movedStorageKey(key: string, pairs: ReadonlyArray<readonly [string, string]>): string | null {
  for (const [from, to] of pairs) {
    if (from === '') continue;
    for (let at = key.indexOf(from); at !== -1; at = key.indexOf(from, at + 1)) {
      const before = at === 0 || key[at - 1] === ':' || key[at - 1] === '.';
      const end = at + from.length;
      const after = end === key.length || key[end] === ':';
      if (before && after) return key.slice(0, at) + to + key.slice(end);
    }
  }
  return null;
}

export function migrateDocumentStorageKeys(oldPath: string, newPath: string): void {
  if (oldPath === newPath) return;
  const pairs: Array<readonly [string, string]> = [
    [oldPath, newPath],
    [encodedPath(oldPath), encodedPath(newPath)],
  ];
  try {
    const storage = globalThis.localStorage;
    const keys: string[] = [];
    for (let i = 0; i < storage.length; i += 1) {
      const key = storage.key(i);
      if (key !== null) keys.push(key);
    }
    for (const key of keys) {
      const next = movedStorageKey(key, pairs);
      if (next === null || next === key) continue;
      const value = storage.getItem(key);
      if (value === null) continue;
      storage.setItem(next, value);
      storage.removeItem(key);
    }
  } catch {
    // The rename has happened; values that cannot move stay under their old keys.
  }
}
