// A story card's text as play content: comments cut out, inline tag tokens removed,
// media and code fences split off, and the lines read as dialogue, narration or code.
import { segmentCardText } from '../card-content/segments';
import { findCardComments, type CardComment } from '../document';
import type { ContentBlock, InlineCommentRecord } from './playDocument';

/** Text with stretches removed, and for each kept character its offset in the original. */
interface Kept {
  text: string;
  offsets: number[];
}

function removeStretches(kept: Kept, stretches: readonly { start: number; end: number }[], keepLineBreaks: boolean): Kept {
  let text = '';
  const offsets: number[] = [];
  let s = 0;
  for (let i = 0; i < kept.text.length; i++) {
    while (s < stretches.length && stretches[s]!.end <= i) s++;
    const inside = s < stretches.length && stretches[s]!.start <= i && i < stretches[s]!.end;
    const ch = kept.text[i]!;
    if (inside && !(keepLineBreaks && ch === '\n')) continue;
    text += ch;
    offsets.push(kept.offsets[i]!);
  }
  return { text, offsets };
}

/** The text without comments, line breaks inside comments kept. */
export function withoutComments(text: string): { text: string; comments: CardComment[]; offsets: number[] } {
  const comments = findCardComments(text);
  const start: Kept = { text, offsets: Array.from(text, (_, i) => i) };
  const kept = removeStretches(start, comments, true);
  return { text: kept.text, comments, offsets: kept.offsets };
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
  let kept: Kept = { text: cut.text, offsets: cut.offsets };
  const tokens: { start: number; end: number }[] = [];
  for (const m of kept.text.matchAll(INLINE_TAG)) {
    const start = m.index + m[1]!.length;
    tokens.push({ start, end: start + m[2]!.length });
  }
  if (tokens.length) kept = removeStretches(kept, tokens, false);

  const blocks: ContentBlock[] = [];
  const blockOffsets: number[] = [];
  const push = (block: ContentBlock, offset: number) => {
    blocks.push(block);
    blockOffsets.push(kept.offsets[offset] ?? text.length);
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
