// Asset folder names: the same rule the backend uses, so both sides agree on every path.

const GERMAN: Record<string, string> = { Ä: 'ae', Ö: 'oe', Ü: 'ue', ä: 'ae', ö: 'oe', ü: 'ue', ß: 'ss' };

export function slugifyFolderName(name: string, fallback: string): string {
  const slug = name
    .replace(/[ÄÖÜäöüß]/g, (ch) => GERMAN[ch]!)
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/-+/g, '-')
    .replace(/^-+|-+$/g, '');
  return slug === '' ? fallback : slug;
}

export function boardFolderName(boardName: string): string {
  return `board-${slugifyFolderName(boardName.trim(), 'untitled-board')}`;
}

/** The file name of a path (either separator) without its last extension. */
function fileStem(documentPath: string): string {
  const name = documentPath.split(/[\\/]/).pop() ?? '';
  const dot = name.lastIndexOf('.');
  return (dot === -1 ? name : name.slice(0, dot)).trim();
}

export function documentFolderName(documentPath: string): string {
  return `doc-${slugifyFolderName(fileStem(documentPath), 'untitled-document')}`;
}

/** A name as the user typed it, made safe to be a folder name in a dialog. */
export function sanitizeDisplayName(name: string, fallback: string): string {
  const cleaned = name
    .trim()
    .replace(/["*/:<>?\\|\u0000-\u001f]/g, '-')
    .replace(/[. ]+$/, '')
    .trim();
  return cleaned === '' ? fallback : cleaned;
}

export const UNTITLED_BOARD = 'Untitled Board';
export const UNTITLED_DOCUMENT = 'Untitled Document';
