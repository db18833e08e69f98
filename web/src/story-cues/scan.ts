// The story-cue scanner of a Markdown card: block markers, inline placeholders, story groups and
// heading sections, all with offsets into the card text.
import type { Heading, Nodes, Root } from 'mdast';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import { unified } from 'unified';
import { groupKeyBase, headingKey, uniqueKeys } from '../card-content/cues/foldKeys';
import type { CueDefinitions, CueMarker, HeadingSection, StoryCueScan, StoryGroup } from './types';

const parser = unified().use(remarkParse).use(remarkGfm, { singleTilde: false }).use(remarkMath).freeze();

const MAY_HOLD_MARKERS = /(?:^|\n)@[A-Z]|@TK/;
const BLOCK_MARKER = /^@([A-Z][A-Z0-9_]*)(?:[ \t]+(\S(?:.*\S)?))?[ \t]*$/;
const PLACEHOLDER = /@TK(?:\{([^{}\n]*)\}|[ \t]+([\p{L}\p{N}_][\p{L}\p{M}\p{N}_'’‐‑–-]*))/gu;
const EXCLUDED_INLINE = new Set(['inlineCode', 'inlineMath', 'html', 'link', 'linkReference', 'image', 'imageReference']);
const NO_PLACEHOLDERS = new Set([...EXCLUDED_INLINE, 'code', 'math', 'definition', 'yaml']);

export const EMPTY_SCAN: StoryCueScan = Object.freeze({ markers: [], groups: [], headings: [] }) as StoryCueScan;

function span(node: Nodes): [number, number] {
  return [node.position?.start.offset ?? 0, node.position?.end.offset ?? 0];
}

function lineStart(text: string, at: number): number {
  return text.lastIndexOf('\n', at - 1) + 1;
}

function lineEnd(text: string, at: number): number {
  const end = text.indexOf('\n', at);
  return end === -1 ? text.length : end;
}

function excludedSpans(node: Nodes, out: Array<[number, number]>): void {
  if (EXCLUDED_INLINE.has(node.type)) {
    out.push(span(node));
    return;
  }
  if ('children' in node) for (const child of node.children) excludedSpans(child as Nodes, out);
}

function blockMarkers(text: string, tree: Root, definitions: CueDefinitions): CueMarker[] {
  const markers: CueMarker[] = [];
  for (const block of tree.children) {
    if (block.type !== 'paragraph') continue;
    const [from, to] = span(block);
    const excluded: Array<[number, number]> = [];
    excludedSpans(block, excluded);
    for (let at = lineStart(text, from); at < to; at = lineEnd(text, at) + 1) {
      if (at < from || text[at] !== '@') continue;
      if (excluded.some(([a, b]) => at >= a && at < b)) continue;
      const end = lineEnd(text, at);
      const raw = text.slice(at, end);
      const m = BLOCK_MARKER.exec(raw);
      if (!m) continue;
      const type = m[1]!;
      const body = m[2] ?? '';
      const kind = type === 'GRP' ? (body !== '' ? 'open' : null)
        : type === 'END' ? (body === '' ? 'close' : null)
        : type !== 'TK' && Object.prototype.hasOwnProperty.call(definitions, type) && body !== '' ? 'cue' : null;
      if (!kind) continue;
      const bodyStart = body === '' ? end : at + raw.indexOf(body, type.length + 1);
      markers.push({ kind, type, text: body, start: at, end, raw, bodyStart });
    }
  }
  return markers;
}

function precededByOddBackslashes(text: string, at: number): boolean {
  let n = 0;
  while (at - n - 1 >= 0 && text[at - n - 1] === '\\') n++;
  return n % 2 === 1;
}

function inlinePlaceholders(text: string, tree: Root, blocks: readonly CueMarker[]): CueMarker[] {
  const out: CueMarker[] = [];
  const seen = new Set<number>();
  const visit = (node: Nodes) => {
    if (NO_PLACEHOLDERS.has(node.type)) return;
    if (node.type === 'text') {
      // The source around the text node: an escape before `@TK` is not part of the node's value.
      const [from, to] = span(node);
      const source = text.slice(from, to);
      for (const m of source.matchAll(PLACEHOLDER)) {
        const at = from + m.index;
        if (seen.has(at)) continue;
        const before = text[at - 1] ?? '';
        if (/[\p{L}\p{N}_@]/u.test(before) || precededByOddBackslashes(text, at)) continue;
        if (blocks.some((b) => at >= b.start && at < b.end)) continue;
        const words = (m[1] ?? m[2] ?? '').trim();
        if (words === '') continue;
        seen.add(at);
        const wordsAt = at + m[0].indexOf(words, 3);
        out.push({ kind: 'cue', type: 'TK', text: words, start: at, end: at + m[0].length, raw: m[0], bodyStart: wordsAt, inline: true });
      }
      return;
    }
    if ('children' in node) for (const child of node.children) visit(child as Nodes);
  };
  visit(tree);
  return out;
}

function formGroups(text: string, markers: CueMarker[]): { kept: CueMarker[]; groups: StoryGroup[] } {
  const kept = new Set<CueMarker>();
  const pairs: Array<[CueMarker, CueMarker]> = [];
  const stack: Array<{ marker: CueMarker; nested: boolean }> = [];
  for (const marker of markers) {
    if (marker.kind === 'cue') kept.add(marker);
    else if (marker.kind === 'open') {
      if (stack.length > 0) stack[0]!.nested = true;
      stack.push({ marker, nested: false });
    } else if (stack.length > 0) {
      const open = stack.pop()!;
      if (stack.length === 0 && !open.nested) {
        kept.add(open.marker).add(marker);
        pairs.push([open.marker, marker]);
      }
    }
  }
  const unique = uniqueKeys();
  const groups = pairs.map(([open, close]): StoryGroup => {
    const bodyStart = Math.min(open.end + 1, close.start);
    const bodyEnd = Math.max(bodyStart, close.start - 1);
    return { start: open.start, end: close.end, bodyStart, bodyEnd, title: open.text, key: unique(groupKeyBase(open.text, text.slice(bodyStart, bodyEnd))) };
  });
  return { kept: markers.filter((m) => kept.has(m)), groups };
}

function headingText(raw: string): string {
  return raw
    .replace(/^ {0,3}#{1,6}(?=[ \t]|$)/, '')
    .replace(/[ \t]+#+[ \t]*$/, '')
    .replace(/^[ \t]*#+[ \t]*$/, '')
    .trim()
    .replace(/[ \t]*\{#[^{}\s]+\}$/, '')
    .trim();
}

function headingSections(text: string, tree: Root, groups: readonly StoryGroup[]): HeadingSection[] {
  const heads = tree.children.filter((b): b is Heading => b.type === 'heading');
  const sections: HeadingSection[] = [];
  const repeats = new Map<string, number>();
  const open: Array<HeadingSection & { scope: StoryGroup | null }> = [];
  heads.forEach((head, i) => {
    const [start, headingEnd] = span(head);
    const scope = groups.find((g) => start > g.start && start < g.end) ?? null;
    const scopeEnd = scope ? scope.bodyEnd : text.length;
    let end = scopeEnd;
    for (const next of heads.slice(i + 1)) {
      const at = span(next)[0];
      if (at >= scopeEnd) break;
      if (next.depth <= head.depth) {
        end = at;
        break;
      }
    }
    // Sections of the card stay open across a story group; the group's own sections nest apart.
    for (let k = open.length - 1; k >= 0; k--) if (open[k]!.end <= start) open.splice(k, 1);
    const parent = open.filter((o) => o.scope === scope).pop();
    const parentKey = parent ? parent.key : scope ? `group:${scope.key}` : 'card';
    const raw = text.slice(lineStart(text, start), lineEnd(text, start));
    const base = `${parentKey}/${head.depth}:${raw}`;
    const n = repeats.get(base) ?? 0;
    repeats.set(base, n + 1);
    const section = { level: head.depth, start, headingEnd, end, key: headingKey(parentKey, head.depth, raw, n), raw, text: headingText(raw) };
    sections.push(section);
    open.push({ ...section, scope });
  });
  return sections;
}

export interface ScanOptions {
  /** The card's syntax: only Markdown cards hold cues. */
  syntax?: string;
  /** Heading sections are wanted (the board's heading outline). */
  headings?: boolean;
}

/** The cues, groups and heading sections of a card's text. */
export function scanStoryCues(text: string, definitions: CueDefinitions, options: ScanOptions = {}): StoryCueScan {
  if (options.syntax !== undefined && options.syntax !== 'markdown') return EMPTY_SCAN;
  const wantHeadings = options.headings ?? true;
  const mayHoldMarkers = MAY_HOLD_MARKERS.test(text);
  if (!mayHoldMarkers && !(wantHeadings && text.includes('#'))) return EMPTY_SCAN;
  const tree = parser.parse(text) as Root;
  let markers: CueMarker[] = [];
  let groups: StoryGroup[] = [];
  if (mayHoldMarkers) {
    const blocks = blockMarkers(text, tree, definitions);
    const all = [...blocks, ...inlinePlaceholders(text, tree, blocks)].sort((a, b) => a.start - b.start);
    ({ kept: markers, groups } = formGroups(text, all));
  }
  const headings = wantHeadings ? headingSections(text, tree, groups) : [];
  return { markers, groups, headings };
}
