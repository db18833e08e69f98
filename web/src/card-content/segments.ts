// Splits Markdown card text into ordinary text and the media, diagrams, plots, code and card
// instances that are rendered by components of their own.
import { fencedBlocks, isInRanges } from './fences';
import { findMediaReferences } from './mediaReferences';
import { mediaKindOf } from './mediaKinds';
import { instanceMode, parseReferenceTarget } from './referenceTarget';

export type CodeLanguage = 'renpy' | 'python' | 'ink';

export type ContentSegment =
  | { type: 'text'; value: string; offset: number }
  | { type: 'mermaid'; code: string; raw: string; offset: number }
  | { type: 'plot'; code: string; raw: string; offset: number }
  | { type: 'code'; lang: CodeLanguage; code: string; raw: string; offset: number }
  | { type: 'pdf'; filename: string; offset: number }
  | { type: 'audio'; filename: string; offset: number }
  | { type: 'image'; filename: string; width: number | null; height: number | null; offset: number }
  | { type: 'instance'; raw: string; label: string; mode: 'block' | 'card'; target: string; offset: number };

export type EmbedSegment = Exclude<ContentSegment, { type: 'text' }>;

const QUICK = /!\[\[|(`{3}|~{3})[ \t]*(mermaid|plot|renpy|python|ink)|!\[[^\]\n]*\]\([^)\n]*#/i;
const FENCE_WORD = /^(mermaid|plot|renpy|python|ink)(?:\s|$)/i;
// `![alt](target "title")`, on one line, with an optional angle-bracket target.
const MARKDOWN_IMAGE = /!\[((?:\\.|[^\]\\\n])*)\]\(\s*(?:<([^>\n]*)>|([^\s)]+))(?:\s+"[^"\n]*")?\s*\)/g;

interface Found {
  start: number;
  end: number;
  segment: EmbedSegment;
}

// Inline code spans hide embeds the same way fences do.
function inlineCodeRanges(text: string): Array<{ start: number; end: number }> {
  const ranges: Array<{ start: number; end: number }> = [];
  const opener = /`+/g;
  let m: RegExpExecArray | null;
  while ((m = opener.exec(text))) {
    const run = m[0];
    const close = text.indexOf(run, m.index + run.length);
    if (close === -1) continue;
    // A longer run is not a closer of this one.
    if (text[close + run.length] === '`') continue;
    ranges.push({ start: m.index, end: close + run.length });
    opener.lastIndex = close + run.length;
  }
  return ranges;
}

export function segmentCardText(text: string): ContentSegment[] {
  if (!QUICK.test(text)) return [{ type: 'text', value: text, offset: 0 }];
  const found: Found[] = [];
  const fences = fencedBlocks(text);
  for (const block of fences) {
    const word = FENCE_WORD.exec(block.info)?.[1]?.toLowerCase();
    if (!word) continue;
    const raw = text.slice(block.start, block.end);
    const base = { code: block.code, raw, offset: block.start };
    const segment: EmbedSegment =
      word === 'mermaid' ? { type: 'mermaid', ...base }
        : word === 'plot' ? { type: 'plot', ...base }
          : { type: 'code', lang: word as CodeLanguage, ...base };
    found.push({ start: block.start, end: block.end, segment });
  }
  const hidden = [...fences, ...inlineCodeRanges(text)];
  for (const ref of findMediaReferences(text)) {
    if (ref.form !== 'embed' || isInRanges(hidden, ref.start)) continue;
    const kind = mediaKindOf(ref.path);
    const segment: EmbedSegment =
      kind === 'pdf' ? { type: 'pdf', filename: ref.path, offset: ref.start }
        : kind === 'audio' ? { type: 'audio', filename: ref.path, offset: ref.start }
          : { type: 'image', filename: ref.path, width: ref.width, height: ref.height, offset: ref.start };
    found.push({ start: ref.start, end: ref.end, segment });
  }
  for (const m of text.matchAll(MARKDOWN_IMAGE)) {
    if (isInRanges(hidden, m.index)) continue;
    const targetText = m[2] ?? m[3] ?? '';
    const target = parseReferenceTarget(targetText);
    if (!target) continue;
    const raw = m[0];
    found.push({
      start: m.index,
      end: m.index + raw.length,
      segment: {
        type: 'instance', raw, label: m[1]!.replace(/\\(.)/g, '$1'), mode: instanceMode(target),
        target: targetText.trim(), offset: m.index,
      },
    });
  }
  found.sort((a, b) => a.start - b.start);

  const segments: ContentSegment[] = [];
  let pos = 0;
  for (const item of found) {
    if (item.start < pos) continue;
    if (item.start > pos) segments.push({ type: 'text', value: text.slice(pos, item.start), offset: pos });
    segments.push(item.segment);
    pos = item.end;
  }
  if (pos < text.length) segments.push({ type: 'text', value: text.slice(pos), offset: pos });
  return segments.length > 0 ? segments : [{ type: 'text', value: text, offset: 0 }];
}
