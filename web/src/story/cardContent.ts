// A story card's text as play content: comments cut out, inline tag tokens removed,
// media and code fences split off, and the lines read as dialogue, narration or code.
import { segmentCardText } from '../card-content/segments';
import { findCardComments, type CardComment } from '../document';
import type { ContentBlock, InlineCommentRecord } from './playDocument';

/**
 * Text with stretches removed, and the way back to offsets in the original: `pieces` are the
 * kept runs {at: offset in `text`, from: offset in the original}, in order.
 */
interface Kept {
  text: string;
  pieces: { at: number; from: number }[];
}

function originalOffset(kept: Kept, offset: number): number {
  let lo = 0;
  let hi = kept.pieces.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (kept.pieces[mid]!.at <= offset) lo = mid;
    else hi = mid - 1;
  }
  const piece = kept.pieces[lo];
  return piece ? piece.from + (offset - piece.at) : offset;
}

function removeStretches(kept: Kept, stretches: readonly { start: number; end: number }[], keepLineBreaks: boolean): Kept {
  if (stretches.length === 0) return kept;
  const parts: string[] = [];
  const pieces: { at: number; from: number }[] = [];
  let length = 0;
  const keep = (from: number, to: number) => {
    if (to <= from) return;
    pieces.push({ at: length, from: originalOffset(kept, from) });
    parts.push(kept.text.slice(from, to));
    length += to - from;
  };
  let at = 0;
  for (const stretch of stretches) {
    keep(at, stretch.start);
    if (keepLineBreaks) {
      for (let i = stretch.start; i < stretch.end; i++) if (kept.text[i] === '\n') keep(i, i + 1);
    }
    at = Math.max(at, stretch.end);
  }
  keep(at, kept.text.length);
  return { text: parts.join(''), pieces };
}

/** The text without comments, line breaks inside comments kept. */
export function withoutComments(text: string): { text: string; comments: CardComment[]; kept: Kept } {
  const comments = text.includes('/') ? findCardComments(text) : [];
  const kept = removeStretches({ text, pieces: [{ at: 0, from: 0 }] }, comments, true);
  return { text: kept.text, comments, kept };
}

const INLINE_TAG = /(^|\s)(::#[\p{L}\p{N}_/"'\u201C\u201D\u201E\u00AB\u00BB-]+)/gu;

export interface Speakers {
  /** Lower-cased name → character id. */
  names: Map<string, string>;
}

export interface CardContent {
  blocks: ContentBlock[];
  inlineComments: InlineCommentRecord[];
  unclosed: CardComment[];
}

const DIALOGUE = /^(\p{L}[\p{L}\p{N} '\u2019-]{0,40}):\s+(\S.*)$/u;

export function readCardContent(
  text: string,
  options: { naturalDialogue: boolean; speakers: Speakers; boardName?: string; documentPath?: string },
): CardContent {
  const cut = withoutComments(text);
  let kept: Kept = cut.kept;
  const tokens: { start: number; end: number }[] = [];
  for (const m of kept.text.includes('::#') ? kept.text.matchAll(INLINE_TAG) : []) {
    const start = m.index + m[1]!.length;
    tokens.push({ start, end: start + m[2]!.length });
  }
  if (tokens.length) kept = removeStretches(kept, tokens, false);

  const blocks: ContentBlock[] = [];
  const blockOffsets: number[] = [];
  const push = (block: ContentBlock, offset: number) => {
    blocks.push(block);
    blockOffsets.push(originalOffset(kept, offset));
  };
  for (const segment of segmentCardText(kept.text)) {
    if (segment.type === 'image') {
      push(
        {
          type: 'image',
          filename: segment.filename,
          width: segment.width,
          height: segment.height,
          ...(options.boardName !== undefined ? { boardName: options.boardName } : {}),
          ...(options.documentPath ? { documentPath: options.documentPath } : {}),
        },
        segment.offset,
      );
      continue;
    }
    if (segment.type === 'code') {
      push({ type: 'code', lang: segment.lang, code: segment.code }, segment.offset);
      continue;
    }
    if (segment.type !== 'text') continue;
    let at = segment.offset;
    for (const rawLine of segment.value.split('\n')) {
      const lineStart = at;
      at += rawLine.length + 1;
      const line = rawLine.trim();
      if (line === '') continue;
      const offset = lineStart + rawLine.indexOf(line[0]!);
      const inlineCode = /^`([^`]*)`$/.exec(line);
      if (inlineCode) {
        push({ type: 'code', lang: 'renpy', code: inlineCode[1]! }, offset);
        continue;
      }
      if (/^\$\s/.test(line)) {
        push({ type: 'code', lang: 'renpy', code: line }, offset);
        continue;
      }
      const dialogue = options.naturalDialogue ? DIALOGUE.exec(line) : null;
      const speaker = dialogue ? options.speakers.names.get(dialogue[1]!.trim().toLowerCase()) : undefined;
      if (dialogue && speaker !== undefined) {
        push({ type: 'say', character: speaker, text: dialogue[2]!.trim() }, offset);
        continue;
      }
      push({ type: 'narration', text: line }, offset);
    }
  }
  const before = (offset: number) => blockOffsets.filter((o) => o < offset).length;
  return {
    blocks,
    inlineComments: cut.comments.map((c) => ({
      kind: c.kind,
      text: c.text,
      start: c.start,
      end: c.end,
      line: c.line,
      closed: c.closed,
      beforeContentIndex: before(c.start),
    })),
    unclosed: cut.comments.filter((c) => !c.closed),
  };
}

/** The first non-blank line of a card's text without its comments. */
export function firstLine(text: string): string {
  return withoutComments(text).text.split('\n').map((line) => line.trim()).find((line) => line !== '') ?? '';
}
