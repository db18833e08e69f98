// Story cues in Markdown cards: `@TYPE text` lines become cue blocks, `@GRP title` … `@END`
// foldable groups, `@TK word` inline placeholders, and, with the heading outline, every heading
// a foldable section. Embeds marked before parsing become asset nodes where they stood.
import type { Heading, Paragraph, PhrasingContent, Root, RootContent, Text } from 'mdast';
import type { VFile } from 'vfile';
import type { CueRendering } from '../types';
import { splitLines, type Line } from '../markdown/definitionList';
import { ASSET_MARKER_TAG } from '../markdown/cardMarkdownNodes';
import { MARKER_PATTERN, MARK_FILL } from './assetMarkers';
import { groupKeyBase, headingKey, uniqueKeys } from './foldKeys';
import { cuePaletteStyle } from '../../theme/cues';

export const FOLD_TAG = 'mk-fold';
export const FOLD_SUMMARY_TAG = 'mk-fold-summary';

export interface StoryCueOptions {
  cues: CueRendering;
  /** Receives every fold key of the card, so forgotten folds can be pruned. */
  onFoldKeys?: (keys: string[]) => void;
}

type Block = RootContent;
type Marker = { kind: 'cue' | 'open' | 'close'; type: string; text: string; body: Line; lineIndex: number };
type Item = { block: Block } | { marker: Marker | null; paragraph: Paragraph; line: Line };

const MARKER_LINE = /^@([A-Z][A-Z0-9_]*)(?=[ \t]|$)[ \t]*/;

// Colours go into style attributes: anything but a plain hex colour falls back.
function safeColour(colour: string | undefined, fallback: string): string {
  return colour && /^#[0-9a-f]{6}$/i.test(colour) ? colour : fallback;
}

function cueStyle(colour: string): string {
  return `--cue-color: ${colour}; ${cuePaletteStyle(colour)}`;
}

function plainText(nodes: readonly PhrasingContent[]): string {
  return nodes.map((n) => ('value' in n ? String(n.value) : 'children' in n ? plainText(n.children as PhrasingContent[]) : '')).join('');
}

function node(type: string, hName: string, hProperties: Record<string, unknown>, children: unknown[]): Block {
  return { type, data: { hName, hProperties }, children } as unknown as Block;
}

// Asset markers: alone in a paragraph they stand for a block, inside text for an inline embed.
function placeAssets(tree: Root): void {
  const replaceIn = (children: RootContent[]): RootContent[] =>
    children.flatMap((child): RootContent[] => {
      if (child.type === 'text') {
        const parts: RootContent[] = [];
        let last = 0;
        for (const m of child.value.matchAll(MARKER_PATTERN)) {
          if (m.index > last) parts.push({ type: 'text', value: child.value.slice(last, m.index) });
          parts.push(node('cardAsset', ASSET_MARKER_TAG, { dataIndex: m[1] }, []));
          last = m.index + m[0].length;
        }
        if (parts.length === 0) return [child];
        if (last < child.value.length) parts.push({ type: 'text', value: child.value.slice(last) });
        return parts;
      }
      if ('children' in child) (child as { children: RootContent[] }).children = replaceIn((child as { children: RootContent[] }).children);
      if (child.type === 'paragraph') {
        const kids = child.children as RootContent[];
        const assets = kids.filter((k) => k.type === ('cardAsset' as string));
        const onlyAssets = kids.every((k) => k.type === ('cardAsset' as string) || (k.type === 'text' && k.value.replace(new RegExp(`[\\s${MARK_FILL}]`, 'g'), '') === ''));
        if (onlyAssets) return assets;
      }
      return [child];
    });
  tree.children = replaceIn(tree.children) as Root['children'];
}

function readMarker(line: Line, lineIndex: number, cues: CueRendering): Marker | null {
  const first = line[0];
  if (!first || first.type !== 'text') return null;
  const m = MARKER_LINE.exec(first.value);
  if (!m) return null;
  const type = m[1]!;
  const rest = first.value.slice(m[0].length);
  const body: Line = rest === '' ? line.slice(1) : [{ type: 'text', value: rest } as Text, ...line.slice(1)];
  const text = plainText(body).trim();
  if (type === 'GRP' && text !== '') return { kind: 'open', type, text, body, lineIndex };
  if (type === 'END' && text === '') return { kind: 'close', type, text, body, lineIndex };
  if (type !== 'TK' && type !== 'GRP' && type !== 'END' && Object.prototype.hasOwnProperty.call(cues.definitions, type) && text !== '') {
    return { kind: 'cue', type, text, body, lineIndex };
  }
  return null;
}

function joinLines(lines: Line[]): PhrasingContent[] {
  return lines.flatMap((line, i) => (i === 0 ? line : [{ type: 'text', value: '\n' } as Text, ...line]));
}

function sourceLine(source: string, line: number): { start: number; end: number; slice: string } {
  let start = 0;
  for (let i = 1; i < line && start !== -1; i++) start = source.indexOf('\n', start) + 1;
  const found = source.indexOf('\n', start);
  const end = found === -1 ? source.length : found;
  return { start, end, slice: source.slice(start, end) };
}

export function remarkStoryCues(options: StoryCueOptions) {
  const { cues } = options;
  return (tree: Root, file: VFile) => {
    const source = String(file.value ?? '');
    placeAssets(tree);
    // Top-level paragraphs only: their lines may be markers.
    const items: Item[] = [];
    for (const block of tree.children) {
      const lines = block.type === 'paragraph' ? splitLines(block.children) : null;
      const markers = lines?.map((line, i) => readMarker(line, i, cues)) ?? [];
      if (!lines || markers.every((mk) => mk === null)) {
        items.push({ block });
        continue;
      }
      lines.forEach((line, i) => items.push({ marker: markers[i] ?? null, paragraph: block as Paragraph, line }));
    }
    // Groups: an outermost pair with no other opening inside it.
    const kept = new Set<Item>();
    const stack: Array<{ item: Item; nested: boolean }> = [];
    for (const item of items) {
      if (!('marker' in item) || !item.marker) continue;
      if (item.marker.kind === 'cue') kept.add(item);
      else if (item.marker.kind === 'open') {
        if (stack.length > 0) stack[0]!.nested = true;
        stack.push({ item, nested: false });
      } else if (stack.length > 0) {
        const open = stack.pop()!;
        if (stack.length === 0 && !open.nested) kept.add(open.item).add(item);
      }
    }
    const groupKey = uniqueKeys();
    const foldKeys: string[] = [];
    const out: Block[] = [];
    let group: { open: Marker; paragraph: Paragraph; children: Block[] } | null = null;
    let pendingLines: Line[] = [];
    let pendingFrom: Paragraph | null = null;
    const target = () => (group ? group.children : out);
    const flush = () => {
      if (pendingLines.length > 0) target().push({ type: 'paragraph', children: joinLines(pendingLines) });
      pendingLines = [];
      pendingFrom = null;
    };
    for (const item of items) {
      if ('block' in item) {
        flush();
        target().push(item.block);
        continue;
      }
      if (!item.marker || !kept.has(item)) {
        // Ordinary lines of one source paragraph stay one paragraph between markers.
        if (pendingFrom !== item.paragraph) flush();
        pendingLines.push(item.line);
        pendingFrom = item.paragraph;
        continue;
      }
      flush();
      const marker = item.marker;
      if (marker.kind === 'cue') {
        const definition = cues.definitions[marker.type]!;
        target().push(node('storyCue', 'div', { className: ['kanban-cue'], dataCueType: marker.type, style: cueStyle(safeColour(definition.color, '#159a9c')) }, [
          node('storyCueLabel', 'span', { className: ['kanban-cue-label'] }, [{ type: 'text', value: definition.label ?? marker.type }]),
          node('storyCueBody', 'span', { className: ['kanban-cue-body'] }, marker.body),
        ]));
      } else if (marker.kind === 'open') {
        group = { open: marker, paragraph: item.paragraph, children: [] };
      } else if (group) {
        const startLine = (group.paragraph.position?.start.line ?? 1) + group.open.lineIndex;
        const endLine = (item.paragraph.position?.start.line ?? 1) + marker.lineIndex;
        const openLine = sourceLine(source, startLine);
        const body = source.slice(openLine.end + 1, sourceLine(source, endLine).start);
        // The title as written: the outline and the scanner key groups by the source line.
        const rawTitle = source.slice(openLine.start, openLine.end).replace(/^@GRP[ \t]+/, '').trim();
        const key = groupKey(groupKeyBase(rawTitle, body.replace(/\n$/, '')));
        foldKeys.push(key);
        const open = group;
        group = null;
        out.push(fold('group', key, open.open.text, [{ type: 'text', value: open.open.text }], sectioned(open.children, `group:${key}`), {}));
      }
    }
    flush();
    tree.children = sectioned(out, 'card') as Root['children'];
    markInlinePlaceholders(tree, source, cues);
    options.onFoldKeys?.(foldKeys);

    function sectioned(blocks: Block[], parentKey: string): Block[] {
      const outline = cues.headingOutline;
      if (!outline) return blocks;
      const repeats = new Map<string, number>();
      const walk = (list: Block[], parent: string): Block[] => {
        const result: Block[] = [];
        for (let i = 0; i < list.length; i++) {
          const block = list[i]!;
          if (block.type !== 'heading') {
            result.push(block);
            continue;
          }
          const level = (block as Heading).depth;
          let j = i + 1;
          while (j < list.length && !(list[j]!.type === 'heading' && (list[j] as Heading).depth <= level)) j++;
          const pos = block.position;
          // The heading's whole first line, as the outline and the scanner key it.
          const raw = pos ? sourceLine(source, pos.start.line).slice : plainText((block as Heading).children);
          const base = `${parent}/${level}:${raw}`;
          const repeat = repeats.get(base) ?? 0;
          repeats.set(base, repeat + 1);
          const key = headingKey(parent, level, raw, repeat);
          foldKeys.push(key);
          const style = outline.levels[level];
          const props: Record<string, unknown> = { dataLevel: String(level), dataStart: String(pos?.start.offset ?? ''), dataEnd: String(list[j - 1]?.position?.end.offset ?? '') };
          if (style?.label) props.dataLevelLabel = style.label;
          const css = [outline.colors && style ? `--heading-color: ${safeColour(style.color, 'transparent')}` : '', outline.indent ? `--heading-indent: ${level - 1}` : ''].filter(Boolean).join('; ');
          if (css) props.style = css;
          result.push(fold('heading', key, plainText((block as Heading).children), [block], walk(list.slice(i + 1, j), key), props));
          i = j - 1;
        }
        return result;
      };
      return walk(blocks, parentKey);
    }
  };
}

function fold(kind: 'group' | 'heading', key: string, title: string, summary: unknown[], body: Block[], props: Record<string, unknown>): Block {
  return node('cardFold', FOLD_TAG, { dataFoldKind: kind, dataFoldKey: key, dataTitle: title, ...props }, [
    node('cardFoldSummary', FOLD_SUMMARY_TAG, {}, summary),
    ...body,
  ]);
}

const PLACEHOLDER = /@TK(?:\{([^{}\n]+)\}|[ \t]+([\p{L}\p{N}_][\p{L}\p{M}\p{N}_'’‐‑–-]*))/gu;
const SKIP = new Set(['link', 'linkReference', 'image', 'imageReference', 'inlineCode', 'inlineMath', 'html', 'code', 'math', 'storyCue']);

function markInlinePlaceholders(tree: Root, source: string, cues: CueRendering): void {
  const label = cues.definitions.TK?.label ?? 'TK';
  const color = safeColour(cues.definitions.TK?.color, '#b47b24');
  const visit = (parent: { children: RootContent[] }) => {
    parent.children = parent.children.flatMap((child): RootContent[] => {
      if (SKIP.has(child.type)) return [child];
      if (child.type !== 'text') {
        if ('children' in child) visit(child as { children: RootContent[] });
        return [child];
      }
      const raw = child.position ? source.slice(child.position.start.offset ?? 0, child.position.end.offset ?? 0) : child.value;
      const escapedAt = [...raw.matchAll(/(\\*)@TK/g)].map((m) => m[1]!.length % 2 === 1);
      const parts: RootContent[] = [];
      let last = 0;
      let k = 0;
      for (const m of child.value.matchAll(/@TK/g)) {
        const occurrence = k++;
        PLACEHOLDER.lastIndex = m.index;
        const full = PLACEHOLDER.exec(child.value);
        if (!full || full.index !== m.index) continue;
        const before = child.value[m.index - 1] ?? '';
        if (/[\p{L}\p{N}_@]/u.test(before) || escapedAt[occurrence]) continue;
        const words = (full[1] ?? full[2] ?? '').trim();
        if (words === '') continue;
        if (m.index > last) parts.push({ type: 'text', value: child.value.slice(last, m.index) });
        parts.push(node('storyCueInline', 'span', { className: ['kanban-cue-inline'], dataCueType: 'TK', style: cueStyle(color) }, [
          node('storyCueLabel', 'span', { className: ['kanban-cue-label'] }, [{ type: 'text', value: `@${label}` }]),
          { type: 'text', value: ` ${words}` },
        ]) as RootContent);
        last = m.index + full[0].length;
      }
      if (parts.length === 0) return [child];
      if (last < child.value.length) parts.push({ type: 'text', value: child.value.slice(last) });
      return parts;
    });
  };
  visit(tree);
}
