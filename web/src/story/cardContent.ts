// A story card's text as play content: comments cut out, inline tag tokens removed,
// media and code fences split off, and the lines read as dialogue, narration or code.
import { segmentCardText } from '../card-content/segments';
import { findCardComments, type CardComment } from '../document';
import { scanStoryCues, type CueDefinitions } from '../story-cues';
import type { ContentBlock, InlineCommentRecord, StoryAnnotation } from './playDocument';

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
  // A kept run may span runs of the text it is cut from: each of those keeps its own way back.
  const keep = (from: number, to: number) => {
    if (to <= from) return;
    let start = from;
    for (const piece of kept.pieces) {
      if (piece.at <= start || piece.at >= to) continue;
      pieces.push({ at: length, from: originalOffset(kept, start) });
      length += piece.at - start;
      start = piece.at;
    }
    pieces.push({ at: length, from: originalOffset(kept, start) });
    length += to - start;
    parts.push(kept.text.slice(from, to));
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
  storyAnnotations: StoryAnnotation[];
  unclosed: CardComment[];
}

/** The kept text's index of an offset in the original (the first kept character at or after it). */
function keptIndex(kept: Kept, original: number): number {
  for (let i = kept.pieces.length - 1; i >= 0; i--) {
    const piece = kept.pieces[i]!;
    const next = kept.pieces[i + 1];
    const length = (next ? next.at : kept.text.length) - piece.at;
    if (original >= piece.from) return piece.at + Math.min(original - piece.from, length);
  }
  return 0;
}

type Lifted = Omit<StoryAnnotation, 'beforeContentIndex' | 'inlineOffset'> & { wordsAt?: number };

// Cue markers, groups and (with the heading outline) headings come out of the text as
// annotations; an inline cue leaves its words where it stood.
function liftAnnotations(kept: Kept, cues: CueDefinitions, headings: boolean): { kept: Kept; lifted: Lifted[] } {
  const scan = scanStoryCues(kept.text, cues, { headings });
  if (scan.markers.length === 0 && scan.headings.length === 0) return { kept, lifted: [] };
  const at = (offset: number) => originalOffset(kept, offset);
  const end = (offset: number) => (offset > 0 ? originalOffset(kept, offset - 1) + 1 : 0);
  const stretches: { start: number; end: number }[] = [];
  const lifted: Lifted[] = [];
  const groupOf = new Map(scan.groups.map((g) => [g.start, g.key]));
  for (const m of scan.markers) {
    const entry: Lifted = { kind: m.kind, type: m.type, text: m.text, raw: m.raw, start: at(m.start), end: end(m.end), bodyStart: at(m.bodyStart) };
    if (m.inline) {
      entry.inline = true;
      entry.wordsAt = at(m.bodyStart);
      stretches.push({ start: m.start, end: m.bodyStart }, { start: m.bodyStart + m.text.length, end: m.end });
    } else stretches.push({ start: m.start, end: m.end });
    if (m.kind === 'open' && groupOf.has(m.start)) entry.groupKey = groupOf.get(m.start)!;
    lifted.push(entry);
  }
  for (const h of scan.headings) {
    const lineStart = kept.text.lastIndexOf('\n', h.start - 1) + 1;
    const lineEnd = lineStart + h.raw.length;
    lifted.push({ kind: 'heading', type: `H${h.level}`, text: h.text, raw: h.raw, start: at(lineStart), end: end(lineEnd), bodyStart: at(h.start), level: h.level });
    stretches.push({ start: lineStart, end: lineEnd });
  }
  stretches.sort((a, b) => a.start - b.start);
  lifted.sort((a, b) => a.start - b.start);
  return { kept: removeStretches(kept, stretches, false), lifted };
}

const DIALOGUE = /^(\p{L}[\p{L}\p{N} '\u2019-]{0,40}):\s+(\S.*)$/u;

export function readCardContent(
  text: string,
  options: {
    naturalDialogue: boolean;
    speakers: Speakers;
    boardName?: string;
    documentPath?: string;
    /** Markdown cards: the cue types in force, and whether the board's heading outline is on. */
    lift?: { cues: CueDefinitions; headings: boolean } | null;
  },
): CardContent {
  const cut = withoutComments(text);
  let kept: Kept = cut.kept;
  const tokens: { start: number; end: number }[] = [];
  for (const m of kept.text.includes('::#') ? kept.text.matchAll(INLINE_TAG) : []) {
    const start = m.index + m[1]!.length;
    tokens.push({ start, end: start + m[2]!.length });
  }
  if (tokens.length) kept = removeStretches(kept, tokens, false);
  let lifted: Lifted[] = [];
  if (options.lift) ({ kept, lifted } = liftAnnotations(kept, options.lift.cues, options.lift.headings));

  const blocks: ContentBlock[] = [];
  const blockOffsets: number[] = [];
  const blockAt: number[] = [];
  const push = (block: ContentBlock, offset: number) => {
    blocks.push(block);
    blockAt.push(offset);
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
  const storyAnnotations = lifted.map(({ wordsAt, ...entry }): StoryAnnotation => {
    if (wordsAt === undefined) return { ...entry, beforeContentIndex: before(entry.start) };
    // An inline cue sits in the block that holds its words.
    const index = before(wordsAt + 1) - 1;
    const annotation: StoryAnnotation = { ...entry, beforeContentIndex: Math.max(0, index) };
    if (index >= 0) annotation.inlineOffset = keptIndex(kept, wordsAt) - blockAt[index]!;
    return annotation;
  });
  return {
    blocks,
    storyAnnotations,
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
