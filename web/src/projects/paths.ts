// Path forms of the project operations: one comparable form, resolving a reference against the
// file that holds it, and writing a path relative to another file again.

/** Backslashes made "/", and the long-path prefixes of Windows dropped. */
export function toForwardSlashes(path: string): string {
  let out = path.replace(/\\/g, '/');
  out = out.replace(/^\/\/\?\/unc\//i, '//');
  out = out.replace(/^\/\/\?\/(?=[A-Za-z]:)/, '');
  return out;
}

const DRIVE = /^[A-Za-z]:/;

/**
 * The one form in which project paths are compared: empty and "." segments dropped, ".." folded.
 * Drive and share paths are compared without case; POSIX paths keep theirs.
 */
export function normalizeProjectPath(path: string): string {
  const { root, segments } = foldSegments(path);
  const joined = root + segments.join('/');
  return DRIVE.test(joined) || joined.startsWith('//') ? joined.toLowerCase() : joined;
}

/** The root ("//", "/" or "") and the segments left after dropping empty and "." ones and folding "..". */
function foldSegments(path: string): { root: string; segments: string[] } {
  const forward = toForwardSlashes(path);
  const root = forward.startsWith('//') ? '//' : forward.startsWith('/') ? '/' : '';
  const segments: string[] = [];
  for (const segment of forward.slice(root.length).split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..' && segments.length > 0 && segments[segments.length - 1] !== '..') {
      segments.pop();
      continue;
    }
    segments.push(segment);
  }
  return { root, segments };
}

export function isAbsoluteProjectPath(reference: string): boolean {
  return reference.startsWith('/') || reference.startsWith('\\') || /^[A-Za-z]:[\\/]/.test(reference);
}

function folderOf(file: string): string {
  const forward = toForwardSlashes(file);
  const slash = forward.lastIndexOf('/');
  return slash === -1 ? '' : forward.slice(0, slash);
}

/** The reference as a normalised absolute path, read from the folder of `file`. */
export function resolveReference(file: string, reference: string): string {
  if (isAbsoluteProjectPath(reference)) return normalizeProjectPath(reference);
  return normalizeProjectPath(`${folderOf(file)}/${reference}`);
}

/** `target` written relative to the folder of `file`; unchanged on another drive or share. */
export function relativeReference(file: string, target: string): string {
  const folder = normalizeProjectPath(file).split('/').slice(0, -1);
  const normalTarget = normalizeProjectPath(target).split('/');
  if (folder[0] !== normalTarget[0]) return target;
  let common = 0;
  while (common < folder.length && common < normalTarget.length && folder[common] === normalTarget[common]) common += 1;
  // The segments as written: the comparison form may be lower-cased.
  const written = normalizeWritten(target);
  const parts = [...folder.slice(common).map(() => '..'), ...written.slice(common)];
  const answer = parts.join('/');
  return answer === '' ? (written[written.length - 1] ?? '') : answer;
}

/** The segments of `path` as the normalised form splits them, in their own letter case. */
function normalizeWritten(path: string): string[] {
  const { root, segments } = foldSegments(path);
  // A rooted path's split starts with empty segments, as the normalised form's does.
  return root === '/' ? ['', ...segments] : root === '//' ? ['', '', ...segments] : segments;
}

export type PathMap = Readonly<Record<string, string>>;

/**
 * A reference written in `oldFile`, rewritten for `newFile`: it points at the new place of a
 * document that moved, or below the new place of a folder that moved, and keeps its form
 * (absolute or relative, backslashes or slashes). Unchanged when nothing it names moved.
 */
export function rewriteReference(reference: string, oldFile: string, newFile: string, documents: PathMap, folders: PathMap = {}): string {
  const resolved = resolveReference(oldFile, reference);
  let newPath: string | undefined;
  for (const [source, target] of Object.entries(documents)) {
    if (normalizeProjectPath(source) === resolved) {
      newPath = target;
      break;
    }
  }
  if (newPath === undefined) {
    for (const [source, target] of Object.entries(folders)) {
      const prefix = `${normalizeProjectPath(source)}/`;
      if (!resolved.startsWith(prefix)) continue;
      const n = resolved.length - prefix.length;
      const below = reference.replace(/\\/g, '/');
      newPath = `${target}/${n > 0 ? below.slice(-n) : ''}`;
      break;
    }
  }
  if (!newPath) return reference;
  let answer = isAbsoluteProjectPath(reference) ? toForwardSlashes(newPath) : relativeReference(newFile, newPath);
  if (reference.includes('\\')) answer = answer.replace(/\//g, '\\');
  return answer;
}

/** Each "/"-separated segment percent-encoded, upper-case hex. */
export function percentEncodePath(path: string): string {
  return path
    .replace(/\\/g, '/')
    .split('/')
    .map((segment) => encodeURIComponent(segment))
    .join('/');
}

/** The reverse, segment by segment; a segment that does not decode stays as it is. */
export function percentDecodePath(path: string): string {
  return path
    .split('/')
    .map((segment) => {
      try {
        return decodeURIComponent(segment);
      } catch {
        return segment;
      }
    })
    .join('/');
}
