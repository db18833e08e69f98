// Tag completion in card editors: the tag being typed before the caret, the document's tags
// that fit it, and the chosen tag written in.
import { normalizeTag, splitTagLevels, type Board } from '../document';
import type { EditorState } from '../card-content';

export interface TagQuery {
  /** Where the `#` or `::#` starts. */
  start: number;
  query: string;
}

const typedTag = /(?:^|[ \t\n])(::#|#)([\p{L}\p{N}_/-]*)$/u;

export function tagQueryAt(text: string, caret: number): TagQuery | null {
  const before = text.slice(0, caret);
  const m = typedTag.exec(before);
  if (!m) return null;
  const form = m[1]!;
  // A plain `#` is only a tag on the last text line; further down it could be a heading.
  if (form === '#' && text.slice(caret).split('\n').slice(1).some((line) => line.trim() !== '')) return null;
  return { start: caret - form.length - m[2]!.length, query: m[2]! };
}

/** The document's tags: distinct ignoring case (first form kept), sorted ignoring case. */
export function documentTags(boards: readonly Board[], settingsTags: readonly string[] = []): string[] {
  const seen = new Map<string, string>();
  const add = (tag: string) => {
    const normal = normalizeTag(tag);
    if (normal !== '' && !seen.has(normal.toLowerCase())) seen.set(normal.toLowerCase(), normal);
  };
  for (const board of boards) for (const column of board.columns) for (const card of column.items) card.tags.forEach(add);
  settingsTags.forEach(add);
  return [...seen.values()].sort((a, b) => a.localeCompare(b, undefined, { sensitivity: 'base' }));
}

export function suggestTags(tags: readonly string[], query: string, limit = 8): string[] {
  const q = query.toLowerCase();
  const rank = (tag: string) => {
    const t = tag.toLowerCase();
    return t === q ? 0 : t.startsWith(q) ? 1 : 2;
  };
  return tags
    .filter((tag) => tag.toLowerCase().includes(q))
    .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b, undefined, { sensitivity: 'base' }))
    .slice(0, limit);
}

const simpleLevel = /^(?:[\p{L}\p{N}_-]+|"[^"]*")$/u;

export function insertTag(state: EditorState, query: TagQuery, tag: string): EditorState {
  const simple = splitTagLevels(tag).every((level) => simpleLevel.test(level));
  const written = (simple ? '#' : '::#') + tag;
  const caret = state.selectionEnd;
  const after = state.text.slice(caret);
  const spacer = /^\s/.test(after) ? '' : ' ';
  const text = state.text.slice(0, query.start) + written + spacer + after;
  const at = query.start + written.length + spacer.length;
  return { text, selectionStart: at, selectionEnd: at };
}
