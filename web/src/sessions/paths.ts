// Paths inside session files: documents are stored relative to the session file's folder, and
// read back against it. Letter case counts: this platform's file names are case-sensitive.

const toSlashes = (path: string) => path.replace(/\\/g, '/');

/** The folder of a session file: the part before its last "/", or "/" at the root. */
export function sessionFolder(sessionPath: string): string {
  const p = toSlashes(sessionPath);
  const cut = p.lastIndexOf('/');
  if (cut < 0) return '';
  if (cut === 0) return '/';
  return p.slice(0, cut);
}

/** "/" for a POSIX path, the lower-cased drive ("c:") for a Windows one, "" for a relative one. */
function rootOf(path: string): string {
  const p = toSlashes(path);
  if (/^[A-Za-z]:/.test(p)) return p.slice(0, 2).toLowerCase();
  return p.startsWith('/') ? '/' : '';
}

const segments = (path: string) =>
  toSlashes(path)
    .replace(/^[A-Za-z]:/, '')
    .split('/')
    .filter((s) => s !== '');

/** How a session file at `sessionPath` names the document at `documentPath`. */
export function relativeSessionPath(sessionPath: string, documentPath: string): string {
  const base = sessionFolder(sessionPath);
  if (rootOf(base) !== rootOf(documentPath)) return documentPath;
  const from = segments(base);
  const to = segments(documentPath);
  let common = 0;
  while (common < from.length && common < to.length && from[common] === to[common]) common += 1;
  const parts = [...from.slice(common).map(() => '..'), ...to.slice(common)];
  if (parts.length === 0) return to[to.length - 1] ?? '';
  return parts.join('/');
}

export function isAbsoluteSessionPath(path: string): boolean {
  return path.startsWith('/') || /^[A-Za-z]:[\\/]/.test(path) || path.startsWith('\\\\');
}

/** "\" read as "/", empty and "." segments dropped, ".." never climbing above the root. */
export function normaliseSessionPath(path: string): string {
  const windowsDrive = /^[A-Za-z]:/.test(path) ? path.slice(0, 2) : null;
  const unc = path.startsWith('\\\\');
  const out: string[] = [];
  for (const segment of segments(path)) {
    if (segment === '.') continue;
    if (segment === '..') out.pop();
    else out.push(segment);
  }
  if (windowsDrive) return `${windowsDrive}\\${out.join('\\')}`;
  if (unc) return `\\\\${out.join('\\')}`;
  const absolute = toSlashes(path).startsWith('/');
  return (absolute ? '/' : '') + out.join('/');
}

/** The document a stored path names, for a session file at `sessionPath`. */
export function resolveSessionPath(sessionPath: string, stored: string): string {
  if (isAbsoluteSessionPath(stored)) return normaliseSessionPath(stored);
  const folder = sessionFolder(sessionPath);
  return normaliseSessionPath(folder === '' ? stored : `${folder}/${stored}`);
}

/** The key by which windows are matched to documents: file URL decoded, slashes unified. */
export function documentPathKey(path: string): string {
  let p = path.trim();
  if (/^file:\/\//i.test(p)) {
    try {
      p = decodeURIComponent(new URL(p).pathname);
    } catch {
      p = p.replace(/^file:\/\/(localhost)?/i, '');
    }
  }
  p = toSlashes(p);
  while (p.length > 1 && p.endsWith('/')) p = p.slice(0, -1);
  return p;
}
