// Media references in card text: the `![[…]]` embed, the older `::path` form and media named
// by tags; finding, collecting and rewriting them.
import { splitTagLevels } from '../document';
import { fencedRanges, isInRanges } from './fences';
import { MEDIA_EXTENSION_PATTERN, mediaKindOf } from './mediaKinds';
import { assetRelativePath } from './mediaPaths';

export interface MediaReference {
  form: 'embed' | 'older';
  path: string;
  width: number | null;
  height: number | null;
  start: number;
  end: number;
}

const EXT = `\\.(?:${MEDIA_EXTENSION_PATTERN})`;
const SIZE = '(?:\\|(\\d+)(?:x(\\d+))?)?';
const EMBED = new RegExp(`!\\[\\[((?![\\]|#"])[^\\]|"\\n]*${EXT})${SIZE}\\]\\]`, 'g');
// The older form is a word of its own: at a line start or after whitespace.
const OLDER = new RegExp(`(^|[ \\t\\n])::((?:\\./)?[^\\s|#"][^\\s|"]*${EXT})${SIZE}(?=$|\\s)`, 'g');

function sizeValue(text: string | undefined): number | null {
  return text === undefined ? null : Number.parseInt(text, 10);
}

/** Every reference outside fenced code blocks, in text order. */
export function findMediaReferences(text: string): MediaReference[] {
  const fenced = fencedRanges(text);
  const found: MediaReference[] = [];
  for (const m of text.matchAll(EMBED)) {
    if (isInRanges(fenced, m.index)) continue;
    found.push({
      form: 'embed', path: m[1]!, width: sizeValue(m[2]), height: sizeValue(m[3]),
      start: m.index, end: m.index + m[0].length,
    });
  }
  for (const m of text.matchAll(OLDER)) {
    const start = m.index + m[1]!.length;
    if (isInRanges(fenced, start)) continue;
    found.push({
      form: 'older', path: m[2]!, width: sizeValue(m[3]), height: sizeValue(m[4]),
      start, end: m.index + m[0].length,
    });
  }
  return found.sort((a, b) => a.start - b.start);
}

function sizeSuffix(ref: Pick<MediaReference, 'width' | 'height'>): string {
  if (ref.width === null) return '';
  return ref.height === null ? `|${ref.width}` : `|${ref.width}x${ref.height}`;
}

export function formatMediaReference(ref: Pick<MediaReference, 'form' | 'path' | 'width' | 'height'>): string {
  return ref.form === 'embed' ? `![[${ref.path}${sizeSuffix(ref)}]]` : `::${ref.path}${sizeSuffix(ref)}`;
}

/** Maps the path of every reference, keeping each form and its size suffix. */
export function rewriteMediaReferences(
  text: string,
  map: (path: string) => string,
): { text: string; changed: boolean } {
  let out = '';
  let last = 0;
  let changed = false;
  for (const ref of findMediaReferences(text)) {
    const next = map(ref.path);
    if (next === ref.path || next === '') continue;
    out += text.slice(last, ref.start) + formatMediaReference({ ...ref, path: next });
    last = ref.end;
    changed = true;
  }
  return changed ? { text: out + text.slice(last), changed } : { text, changed: false };
}

/** Exports that ask for the older form get it back, size suffix kept. */
export function embedsToOlderForm(text: string): string {
  let out = '';
  let last = 0;
  for (const ref of findMediaReferences(text)) {
    if (ref.form !== 'embed') continue;
    out += text.slice(last, ref.start) + formatMediaReference({ ...ref, form: 'older' });
    last = ref.end;
  }
  return out + text.slice(last);
}

const QUOTE_PAIRS: ReadonlyArray<[string, string]> = [
  ['"', '"'], ['“', '”'], ['„', '“'], ['„', '”'], ['«', '»'], ['»', '«'], ['‘', '’'], ["'", "'"],
];

function unquoteLevel(level: string): string {
  let text = level.trim();
  for (const [open, close] of QUOTE_PAIRS) {
    if (text.length >= 2 && text.startsWith(open) && text.endsWith(close)) {
      text = text.slice(open.length, text.length - close.length);
      break;
    }
  }
  return text.replace(/\\(["“”„«»'/\\])/g, '$1').trim();
}

/** Media files named by a card's tags (play-mode declarations). */
export function tagMediaFiles(tags: readonly string[]): string[] {
  const files: string[] = [];
  for (const tag of tags) {
    for (const level of splitTagLevels(tag)) {
      const name = unquoteLevel(level);
      if (name === '' || /^[A-Za-z][A-Za-z0-9+.-]*:/.test(name)) continue;
      if (mediaKindOf(name) !== null) files.push(name);
    }
  }
  return files;
}

/** The raw references of a text, in order, without mapping. */
export function rawMediaReferences(text: string): string[] {
  return findMediaReferences(text).map((ref) => ref.path);
}

interface CardLike {
  text: string;
  tags: readonly string[];
}
interface BoardLike {
  name: string;
  columns: ReadonlyArray<{ items: readonly CardLike[] }>;
}

/** Every distinct asset-relative path the document's cards name, sorted. */
export function collectMediaReferences(boards: readonly BoardLike[], documentPath: string): string[] {
  const paths = new Set<string>();
  for (const board of boards) {
    for (const column of board.columns) {
      for (const card of column.items) {
        for (const ref of [...rawMediaReferences(card.text), ...tagMediaFiles(card.tags)]) {
          const path = assetRelativePath(documentPath, board.name, ref);
          if (path !== '') paths.add(path);
        }
      }
    }
  }
  return [...paths].sort((a, b) => a.localeCompare(b));
}
