// Normalisation of card text on read: the older `::` media form becomes an embed, and web
// addresses become Markdown links. What it changes is what the next save writes.
import { fencedLines } from './codeFences';
import { COMMENT_MASK } from './cardComments';
import { linkTitleForUrl } from './linkTitle';
import { scanTokenWords } from './metadataTokens';
import { markdownLinkEnd, NextIndex } from './textScan';

/** A replacement of `[start, end)` of the text by `text`. */
export interface TextEdit {
  start: number;
  end: number;
  text: string;
}

type Span = [number, number];

const MEDIA_EXTENSIONS = 'png|jpg|jpeg|gif|webp|svg|bmp|tif|tiff|ico|avif|pdf|mp3|ogg|oga|opus|mp2|flac|wav';
const mediaWord = new RegExp(`^::([^\\s#][^\\s]*?\\.(?:${MEDIA_EXTENSIONS}))((?:\\|\\d+(?:x\\d+)?)|)$`, 'i');

const htmlTag = /<[A-Za-z][A-Za-z0-9-]*(?:\s[^<>\n]*)?\/?>/g;
const damagedLink = /<\[(https?:\/\/[^\]\s]+)\]>\((?:\1\)>|\1>\))/g;
const angleLink = /<(https?:\/\/[^\s<>]+)>/g;
const bareUrl = new RegExp(`https?:\\/\\/[^\\s<>${COMMENT_MASK}]+`, 'g');
const trailingPunctuation = new Set(['.', ',', '!', '?', ';', ':']);
const closers: Record<string, string> = { ')': '(', ']': '[', '}': '{' };

function overlaps(spans: readonly Span[], start: number, end: number): boolean {
  return spans.some(([s, e]) => start < e && end > s);
}

/** Inline code spans: a run of backticks up to the next run of the same length. */
function codeSpans(line: string): Span[] {
  const runs: Span[] = [];
  for (let i = line.indexOf('`'); i !== -1; i = line.indexOf('`', i)) {
    let end = i;
    while (line[end] === '`') end++;
    runs.push([i, end - i]);
    i = end;
  }
  const byLength = new Map<number, number[]>();
  runs.forEach(([, length], index) => {
    const list = byLength.get(length);
    if (list) list.push(index);
    else byLength.set(length, [index]);
  });
  const cursor = new Map<number, number>();
  const spans: Span[] = [];
  for (let r = 0; r < runs.length; r++) {
    const [start, length] = runs[r]!;
    const list = byLength.get(length)!;
    let k = cursor.get(length) ?? 0;
    while (k < list.length && list[k]! <= r) k++;
    cursor.set(length, k);
    if (k === list.length) continue;
    const closing = list[k]!;
    spans.push([start, runs[closing]![0] + length]);
    r = closing;
  }
  return spans;
}

/** `[[…]]` and `![[…]]` embeds, which hold paths and addresses as they are. */
function wikiEmbedSpans(line: string): Span[] {
  const spans: Span[] = [];
  const next = new NextIndex(line);
  for (let i = line.indexOf('[['); i !== -1; i = line.indexOf('[[', i + 1)) {
    const close = next.of(']', i + 2);
    if (close === -1) break;
    if (line[close + 1] !== ']') continue;
    spans.push([i > 0 && line[i - 1] === '!' ? i - 1 : i, close + 2]);
    i = close + 1;
  }
  return spans;
}

function markdownLinkSpans(line: string): Span[] {
  const spans: Span[] = [];
  const next = new NextIndex(line);
  for (let i = line.indexOf('['); i !== -1; i = line.indexOf('[', i + 1)) {
    const start = i > 0 && line[i - 1] === '!' ? i - 1 : i;
    const end = markdownLinkEnd(line, start, next);
    if (end === -1) continue;
    spans.push([start, end]);
    i = end - 1;
  }
  return spans;
}

function allMatches(regex: RegExp, line: string): Span[] {
  const spans: Span[] = [];
  regex.lastIndex = 0;
  for (let m = regex.exec(line); m !== null; m = regex.exec(line)) spans.push([m.index, m.index + m[0].length]);
  return spans;
}

/** Cuts trailing punctuation and unpaired closing brackets off a URL; they stay after the link. */
function splitUrlTail(url: string): [string, string] {
  let end = url.length;
  while (end > 0) {
    const ch = url[end - 1]!;
    if (trailingPunctuation.has(ch)) {
      end--;
      continue;
    }
    const opener = closers[ch];
    if (opener !== undefined) {
      const body = url.slice(0, end);
      const opens = body.split(opener).length - 1;
      const closes = body.split(ch).length - 1;
      if (closes > opens) {
        end--;
        continue;
      }
    }
    break;
  }
  return [url.slice(0, end), url.slice(end)];
}

function escapeLabel(label: string): string {
  return label.replace(/[\\[\]]/g, '\\$&');
}

function normalizeLine(line: string, base: number, edits: TextEdit[]): void {
  const mayHaveMedia = line.includes('::');
  const mayHaveLink = line.includes('http://') || line.includes('https://');
  if (!mayHaveMedia && !mayHaveLink) return;

  // `::` words are tokens (a comment token may quote an address) and never become links.
  const protectedSpans: Span[] = [];
  if (mayHaveMedia) {
    for (const word of scanTokenWords(line, 0, line.length)) {
      protectedSpans.push([word.start, word.end]);
      const media = mediaWord.exec(line.slice(word.start, word.end));
      if (media) {
        edits.push({ start: base + word.start, end: base + word.end, text: `![[${media[1]}${media[2]}]]` });
      }
    }
  }
  if (!mayHaveLink) return;
  protectedSpans.push(...codeSpans(line), ...wikiEmbedSpans(line), ...allMatches(htmlTag, line));
  const linkSpans: Span[] = [];

  damagedLink.lastIndex = 0;
  for (let m = damagedLink.exec(line); m !== null; m = damagedLink.exec(line)) {
    const span: Span = [m.index, m.index + m[0].length];
    if (overlaps(protectedSpans, ...span)) continue;
    edits.push({ start: base + span[0], end: base + span[1], text: `[<${m[1]}>](${m[1]})` });
    linkSpans.push(span);
  }
  for (const span of markdownLinkSpans(line)) {
    if (!overlaps(protectedSpans, ...span) && !overlaps(linkSpans, ...span)) linkSpans.push(span);
  }
  angleLink.lastIndex = 0;
  for (let m = angleLink.exec(line); m !== null; m = angleLink.exec(line)) {
    const span: Span = [m.index, m.index + m[0].length];
    if (overlaps(protectedSpans, ...span) || overlaps(linkSpans, ...span)) continue;
    edits.push({ start: base + span[0], end: base + span[1], text: `[<${m[1]}>](${m[1]})` });
    linkSpans.push(span);
  }
  bareUrl.lastIndex = 0;
  for (let m = bareUrl.exec(line); m !== null; m = bareUrl.exec(line)) {
    const start = m.index;
    if (overlaps(protectedSpans, start, start + m[0].length) || overlaps(linkSpans, start, start + m[0].length)) {
      continue;
    }
    if (line.slice(Math.max(0, start - 2), start) === '](') continue;
    if (line[start - 1] === '<') continue;
    const [url] = splitUrlTail(m[0]);
    if (!/^https?:\/\/[^/]/.test(url)) continue;
    edits.push({
      start: base + start,
      end: base + start + url.length,
      text: `[${escapeLabel(linkTitleForUrl(url))}](${url})`,
    });
  }
}

/** The edits that normalisation makes to a card text, outside fenced code blocks, in order. */
export function normalizationEdits(text: string): TextEdit[] {
  if (!text.includes('::') && !text.includes('http')) return [];
  const edits: TextEdit[] = [];
  const lines = text.split('\n');
  const fenced = fencedLines(lines);
  let base = 0;
  for (let i = 0; i < lines.length; i++) {
    if (!fenced[i]) normalizeLine(lines[i]!, base, edits);
    base += lines[i]!.length + 1;
  }
  return edits.sort((a, b) => a.start - b.start);
}
