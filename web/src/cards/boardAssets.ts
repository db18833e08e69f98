// Writing media into a board's folder of the document's assets folder.
import { invoke, type DocumentHandle } from '../bridge';
import { boardFolderName, documentFolderName } from '../card-content/folderNames';

function documentPathOf(handle: DocumentHandle): string {
  return handle.kind === 'path' ? handle.path : (handle.lastKnownPath ?? '');
}

/** The name's segments: "\\" as "/", one leading "./" dropped, empty segments dropped. */
export function fileNameSegments(fileName: string): string[] {
  return fileName
    .replace(/\\/g, '/')
    .replace(/^\.\//, '')
    .split('/')
    .filter((segment) => segment !== '');
}

export function boardAssetFileName(documentPath: string, boardName: string, fileName: string): string {
  return [documentFolderName(documentPath), 'boards', boardFolderName(boardName.trim()), ...fileNameSegments(fileName)].join('/');
}

/** Answers the written file's absolute path; every failure reaches the caller. */
export async function writeBoardAsset(
  handle: DocumentHandle,
  boardName: string,
  fileName: string,
  bytes: ArrayLike<number>,
): Promise<string> {
  return invoke('write_asset_file', {
    handle,
    filename: boardAssetFileName(documentPathOf(handle), boardName, fileName),
    data: Array.from(bytes),
  });
}

/**
 * Names written by this window, per board folder: files dropped within one second share their
 * date and time, and the random part alone is too short to keep them apart.
 */
export function makeUniqueNamer(make: () => string, limit = 64): () => string {
  const used = new Set<string>();
  return () => {
    let name = make();
    for (let tries = 0; used.has(name) && tries < limit; tries += 1) name = make();
    used.add(name);
    return name;
  };
}
