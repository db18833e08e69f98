// Card Markdown as static HTML for exports: the card pipeline's syntax, raw HTML dropped, only
// safe link targets kept, ids prefixed per card, and footnotes moved where the layout needs them.
import type { Element, ElementContent, Root as HastRoot } from 'hast';
import rehypeKatex from 'rehype-katex';
import rehypeStringify from 'rehype-stringify';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';
import { visit, SKIP } from 'unist-util-visit';
import { KATEX_OPTIONS } from '../../card-content/markdown/pipeline';
import { remarkCardSyntax } from '../../card-content/markdown/remarkCardSyntax';

function idPart(value: string): string {
  const cleaned = value.replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');
  return cleaned === '' ? 'content' : cleaned;
}

export function exportIdPrefix(cardId: string, segmentIndex: number | string): string {
  return `mk-export-${idPart(cardId)}-${idPart(String(segmentIndex))}-`;
}

const SAFE_SCHEME = /^(?:https?:|mailto:|asset:)/i;
const ANY_SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/** http, https, mailto, asset and relative URLs pass; every other scheme (javascript:, data:, file:) does not. */
export function isSafeExportUrl(url: string): boolean {
  // Control characters and blanks inside a scheme are how browsers are tricked into "java\nscript:".
  // eslint-disable-next-line no-control-regex
  const value = url.replace(/[\u0000-\u0020\u007f]+/g, '');
  if (value.startsWith('//')) return false;
  return SAFE_SCHEME.test(value) || !ANY_SCHEME.test(value);
}

function filterUrls(prefix: string) {
  return (tree: HastRoot) => {
    visit(tree, 'element', (node: Element) => {
      for (const name of ['href', 'src']) {
        const value = node.properties[name];
        if (typeof value === 'string' && !isSafeExportUrl(value)) delete node.properties[name];
      }
      const id = node.properties.id;
      if (typeof id === 'string' && !id.startsWith(prefix)) node.properties.id = `${prefix}${id}`;
    });
  };
}

function isElement(node: unknown, tag?: string): node is Element {
  return typeof node === 'object' && node !== null && (node as Element).type === 'element' && (tag === undefined || (node as Element).tagName === tag);
}

function hasProperty(node: Element, name: string): boolean {
  return node.properties[name] !== undefined && node.properties[name] !== false;
}

interface FootnoteItem {
  id: string;
  element: Element;
}

// Takes every footnote section out of the tree and answers its items.
function takeFootnotes(tree: HastRoot): FootnoteItem[] {
  const items: FootnoteItem[] = [];
  visit(tree, 'element', (node: Element, index, parent) => {
    if (node.tagName !== 'section' || !hasProperty(node, 'dataFootnotes') || !parent || index === undefined) return;
    visit(node, 'element', (li: Element) => {
      if (li.tagName === 'li' && typeof li.properties.id === 'string') items.push({ id: li.properties.id, element: li });
    });
    parent.children.splice(index, 1);
    return [SKIP, index];
  });
  return items;
}

function withoutBackrefs(nodes: ElementContent[]): ElementContent[] {
  return nodes
    .filter((n) => !(isElement(n, 'a') && hasProperty(n, 'dataFootnoteBackref')))
    .map((n) => (isElement(n) ? { ...n, children: withoutBackrefs(n.children) } : n));
}

function trimTrailingBlank(nodes: ElementContent[]): ElementContent[] {
  const out = [...nodes];
  while (out.length > 0) {
    const last = out[out.length - 1]!;
    if (last.type !== 'text') break;
    const value = last.value.replace(/\s+$/, '');
    if (value !== '') {
      out[out.length - 1] = { ...last, value };
      break;
    }
    out.pop();
  }
  return out;
}

// A paragraph cannot sit inside the running text, so each becomes a block-styled span.
function footnoteContent(li: Element): ElementContent[] {
  const blocks = withoutBackrefs(li.children).filter((n) => !(n.type === 'text' && n.value.trim() === ''));
  return blocks.map((n) =>
    isElement(n, 'p') ? { type: 'element', tagName: 'span', properties: { className: ['paged-footnote-paragraph'] }, children: trimTrailingBlank(n.children) } : n,
  );
}

function placeFootnotesInText(tree: HastRoot, items: FootnoteItem[]): void {
  const byId = new Map(items.map((item) => [item.id, item]));
  visit(tree, 'element', (node: Element, index, parent) => {
    if (!parent || index === undefined) return;
    const only = node.children.length === 1 ? node.children[0] : undefined;
    const ref = node.tagName === 'a' ? node : node.tagName === 'sup' && isElement(only, 'a') ? only : null;
    if (!ref || !hasProperty(ref, 'dataFootnoteRef')) return;
    const href = String(ref.properties.href ?? '');
    const item = byId.get(href.startsWith('#') ? href.slice(1) : '');
    if (!item) return;
    parent.children[index] = { type: 'element', tagName: 'span', properties: { className: ['paged-footnote'], dataRef: item.id }, children: footnoteContent(item.element) };
    return SKIP;
  });
}

const stringifier = unified().use(rehypeStringify);

function toHtml(node: HastRoot | Element): string {
  return stringifier.stringify(node.type === 'root' ? node : { type: 'root', children: [node] });
}

export type FootnoteCollector = (items: string[]) => void;

const pipeline = unified()
  .use(remarkParse)
  .use(remarkGfm, { singleTilde: false })
  .use(remarkMath)
  .use(remarkCardSyntax);

export function renderExportMarkdown(markdown: string, idPrefix: string, collector?: FootnoteCollector, pagedFootnotes = false): string {
  const mdast = pipeline.runSync(pipeline.parse(markdown));
  const hast = unified()
    .use(remarkRehype, { clobberPrefix: idPrefix })
    .use(rehypeKatex, KATEX_OPTIONS)
    .runSync(mdast as never) as HastRoot;
  filterUrls(idPrefix)(hast);
  if (pagedFootnotes) placeFootnotesInText(hast, takeFootnotes(hast));
  else if (collector) {
    const items = takeFootnotes(hast);
    if (items.length > 0) collector(items.map((item) => toHtml(item.element)));
  }
  return toHtml(hast);
}

