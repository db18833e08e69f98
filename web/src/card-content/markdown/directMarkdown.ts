// Card Markdown drawn straight from its syntax tree. Most cards are prose with a little emphasis,
// a list or a link; for them the general path (a new processor per render, an HTML tree built by
// generic handlers, a pass for URLs, a generic conversion to React) costs several times the parse
// itself. This path parses once with a shared parser that has only the GFM extensions the text
// holds something for, then builds the same element tree the general path
// would. Anything it does not know (link references, unknown syntax) answers null, and the caller
// renders that card the general way.
import type { Element, ElementContent, Properties, Root as HastRoot, RootContent, Text as HastText } from 'hast';
import type { Nodes, Parent } from 'mdast';
import { createElement, Fragment, type ComponentType, type ReactNode } from 'react';
import { filterUrl } from '../urlFilter';
import { footnoteCall, footnoteSection, footnoteState, type FootnoteState, type FootnoteTools } from './directFootnotes';
import { mathElement, type MathSlot } from './directMath';
import { normalizeUri } from './normalizeUri';
import { parseCardMarkdown } from './cardParser';
import { cardElementsTransform, type CardElementOptions } from './rehypeCardElements';

export { normalizeUri };

class Unsupported extends Error {}

type HastChild = ElementContent | { type: 'raw'; value: string } | MathSlot;

const text = (value: string): HastText => ({ type: 'text', value });

function element(tagName: string, properties: Properties, children: HastChild[]): Element {
  return { type: 'element', tagName, properties, children: children as ElementContent[] };
}

// Spaces and tabs around line endings go, as in the general path.
function trimLines(value: string): string {
  if (!/[\r\n]/.test(value)) return value;
  const search = /\r?\n|\r/g;
  const lines: string[] = [];
  let last = 0;
  let match = search.exec(value);
  while (match) {
    lines.push(trimLine(value.slice(last, match.index), last > 0, true), match[0]);
    last = match.index + match[0].length;
    match = search.exec(value);
  }
  lines.push(trimLine(value.slice(last), last > 0, false));
  return lines.join('');
}

function trimLine(value: string, start: boolean, end: boolean): string {
  let from = 0;
  let to = value.length;
  if (start) while (value.charCodeAt(from) === 9 || value.charCodeAt(from) === 32) from++;
  if (end) while (value.charCodeAt(to - 1) === 9 || value.charCodeAt(to - 1) === 32) to--;
  return to > from ? value.slice(from, to) : '';
}

function trimSpaceStart(value: string): string {
  let from = 0;
  while (value.charCodeAt(from) === 9 || value.charCodeAt(from) === 32) from++;
  return value.slice(from);
}

function wrap(nodes: HastChild[], loose = false): HastChild[] {
  const result: HastChild[] = [];
  if (loose) result.push(text('\n'));
  nodes.forEach((node, i) => {
    if (i) result.push(text('\n'));
    result.push(node);
  });
  if (loose && nodes.length > 0) result.push(text('\n'));
  return result;
}

interface WithData {
  data?: { hName?: string; hProperties?: Properties; hChildren?: ElementContent[] };
  position?: Nodes['position'];
}

function applyData(from: WithData, to: HastChild): HastChild {
  const data = from.data;
  if (!data) return to;
  let result = to;
  if (typeof data.hName === 'string') {
    if (result.type === 'element') result.tagName = data.hName;
    else result = element(data.hName, {}, 'children' in result ? (result.children as HastChild[]) : [result]);
  }
  if (result.type === 'element' && data.hProperties) Object.assign(result.properties, structuredClone(data.hProperties));
  if (result.type === 'element' && data.hChildren !== undefined && data.hChildren !== null) result.children = data.hChildren;
  return result;
}

type Point = { line?: number; column?: number; offset?: number };

const pointOf = (p: Point | undefined) =>
  p && typeof p.line === 'number' && p.line > 0 && typeof p.column === 'number' && p.column > 0
    ? { line: p.line, column: p.column, offset: typeof p.offset === 'number' && p.offset > -1 ? p.offset : undefined }
    : undefined;

/** The node's place in the source, where it has a usable one. */
function positionOf(from: WithData): unknown {
  // Only source offsets read positions; without them the tree is drawn and dropped.
  if (!trackingSource || !from.position) return undefined;
  const start = pointOf(from.position.start);
  const end = pointOf(from.position.end);
  return start && end ? { start, end } : undefined;
}

function patched<T extends HastChild>(from: WithData, to: T): HastChild {
  const position = positionOf(from);
  if (position) (to as { position?: unknown }).position = position;
  return applyData(from, to);
}

function all(parent: Parent): HastChild[] {
  const values: HastChild[] = [];
  parent.children.forEach((child, index) => {
    const result = one(child as Nodes, parent);
    if (result === null) return;
    if (index && parent.children[index - 1]!.type === 'break') {
      const head = Array.isArray(result) ? null : result;
      if (head?.type === 'text') head.value = trimSpaceStart(head.value);
      else if (head?.type === 'element' && head.children[0]?.type === 'text') head.children[0].value = trimSpaceStart(head.children[0].value);
    }
    if (Array.isArray(result)) values.push(...result);
    else values.push(result);
  });
  return values;
}

function listItemLoose(node: { spread?: boolean | null; children: unknown[] }): boolean {
  return node.spread === null || node.spread === undefined ? node.children.length > 1 : node.spread;
}

function listLoose(node: Parent): boolean {
  if (node.type !== 'list') return false;
  let loose = (node as { spread?: boolean | null }).spread || false;
  for (let i = 0; !loose && i < node.children.length; i++) loose = listItemLoose(node.children[i] as Parent);
  return loose;
}

function listItem(node: Nodes & Parent, parent: Parent | null): HastChild {
  const results = all(node);
  const loose = parent ? listLoose(parent) : listItemLoose(node);
  const properties: Properties = {};
  const children: HastChild[] = [];
  const checked = (node as { checked?: boolean | null }).checked;
  if (typeof checked === 'boolean') {
    const head = results[0];
    let paragraph: Element;
    if (head && head.type === 'element' && head.tagName === 'p') paragraph = head;
    else {
      paragraph = element('p', {}, []);
      results.unshift(paragraph);
    }
    if (paragraph.children.length > 0) paragraph.children.unshift(text(' '));
    paragraph.children.unshift(element('input', { type: 'checkbox', checked, disabled: true }, []));
    properties.className = ['task-list-item'];
  }
  results.forEach((child, index) => {
    const isParagraph = child.type === 'element' && child.tagName === 'p';
    if (loose || index !== 0 || !isParagraph) children.push(text('\n'));
    if (isParagraph && !loose) children.push(...(child.children as HastChild[]));
    else children.push(child);
  });
  const tail = results[results.length - 1];
  if (tail && (loose || tail.type !== 'element' || tail.tagName !== 'p')) children.push(text('\n'));
  return patched(node, element('li', properties, children));
}

type AlignType = 'left' | 'right' | 'center' | null;

function table(node: Nodes & Parent): HastChild {
  const rows = all(node);
  const first = rows.shift();
  const content: HastChild[] = [];
  if (first) content.push(patched(node.children[0] as WithData, element('thead', {}, wrap([first], true))));
  if (rows.length > 0) {
    const body = element('tbody', {}, wrap(rows, true));
    const start = pointOf(node.children[1]!.position?.start);
    const end = pointOf(node.children[node.children.length - 1]!.position?.end);
    if (trackingSource && start && end) (body as { position?: unknown }).position = { start, end };
    content.push(body);
  }
  return patched(node, element('table', {}, wrap(content, true)));
}

function tableRow(node: Nodes & Parent, parent: Parent | null): HastChild {
  const rowIndex = parent ? parent.children.indexOf(node as Parent['children'][number]) : 1;
  const tagName = rowIndex === 0 ? 'th' : 'td';
  const align = parent?.type === 'table' ? ((parent as { align?: AlignType[] | null }).align ?? undefined) : undefined;
  const length = align ? align.length : node.children.length;
  const cells: HastChild[] = [];
  for (let i = 0; i < length; i++) {
    const cell = node.children[i] as (Nodes & Parent) | undefined;
    const properties: Properties = {};
    const alignValue = align ? align[i] : undefined;
    if (alignValue) properties.align = alignValue;
    const made = element(tagName, properties, []);
    cells.push(cell ? patched(cell, Object.assign(made, { children: all(cell) as ElementContent[] })) : made);
  }
  return patched(node, element('tr', {}, wrap(cells, true)));
}

function one(node: Nodes, parent: Parent | null): HastChild | HastChild[] | null {
  switch (node.type) {
    case 'text':
      return patched(node, text(trimLines(node.value)));
    case 'paragraph':
      return patched(node, element('p', {}, all(node)));
    case 'emphasis':
      return patched(node, element('em', {}, all(node)));
    case 'strong':
      return patched(node, element('strong', {}, all(node)));
    case 'delete':
      return patched(node, element('del', {}, all(node)));
    case 'heading':
      return patched(node, element(`h${node.depth}`, {}, all(node)));
    case 'blockquote':
      return patched(node, element('blockquote', {}, wrap(all(node), true)));
    case 'thematicBreak':
      return patched(node, element('hr', {}, []));
    case 'break':
      return [patched(node, element('br', {}, [])), text('\n')];
    case 'inlineCode': {
      const value = text(node.value.replace(/\r?\n|\r/g, ' '));
      const position = positionOf(node);
      if (position) (value as { position?: unknown }).position = position;
      return patched(node, element('code', {}, [value]));
    }
    case 'code': {
      const language = node.lang ? node.lang.split(/\s+/) : [];
      // A math fence is typeset as display mathematics, as the general pipeline does.
      if (language[0] === 'math') return mathSlot(node.value ? `${node.value}\n` : '', true);
      const properties: Properties = language.length > 0 ? { className: [`language-${language[0]}`] } : {};
      const code = patched(node, element('code', properties, [text(node.value ? `${node.value}\n` : '')]));
      const pre = element('pre', {}, [code]);
      const position = positionOf(node);
      if (position) (pre as { position?: unknown }).position = position;
      return pre;
    }
    case 'link': {
      const properties: Properties = { href: normalizeUri(node.url) };
      if (node.title !== null && node.title !== undefined) properties.title = node.title;
      return patched(node, element('a', properties, all(node)));
    }
    case 'image': {
      const properties: Properties = { src: normalizeUri(node.url) };
      if (node.alt !== null && node.alt !== undefined) properties.alt = node.alt;
      if (node.title !== null && node.title !== undefined) properties.title = node.title;
      return patched(node, element('img', properties, []));
    }
    case 'list': {
      const results = all(node);
      const properties: Properties = {};
      if (typeof node.start === 'number' && node.start !== 1) properties.start = node.start;
      if (results.some((c) => c.type === 'element' && c.tagName === 'li' && Array.isArray(c.properties.className) && c.properties.className.includes('task-list-item')))
        properties.className = ['contains-task-list'];
      return patched(node, element(node.ordered ? 'ol' : 'ul', properties, wrap(results, true)));
    }
    case 'listItem':
      return listItem(node, parent);
    case 'table':
      return table(node);
    case 'tableRow':
      return tableRow(node, parent);
    case 'tableCell':
      return patched(node, element('td', {}, all(node)));
    case 'html':
      return patched(node, { type: 'raw', value: node.value });
    case 'footnoteReference':
      return footnoteCall(node, footnotes(), FOOTNOTE_TOOLS);
    case 'footnoteDefinition':
      return null;
    case 'inlineMath':
      return mathSlot(node.value, false);
    case 'math':
      return mathSlot(node.value, true);
    default:
      return unknown(node);
  }
}

// The footnotes of the card being drawn.
let footnoteNow: FootnoteState | null = null;
const footnotes = (): FootnoteState => {
  if (!footnoteNow) throw new Unsupported('footnoteReference');
  return footnoteNow;
};
const FOOTNOTE_TOOLS: FootnoteTools = {
  all: (parent) => all(parent) as ElementContent[],
  wrap: (nodes, loose) => wrap(nodes, loose) as ElementContent[],
  patch: (from, to) => patched(from as WithData, to) as Element,
};

// Typeset text carries no source offsets of its own: such cards are left to the general path.
let trackingSource = false;

function mathSlot(value: string, display: boolean): MathSlot {
  if (trackingSource) throw new Unsupported('math');
  return { type: 'cardMath', value, display };
}

// The card's own nodes carry the element they become; nothing else is known here.
const CARD_NODES = new Set(['cardHighlight', 'cardSubscript', 'cardSuperscript', 'cardHtmlPair', 'cardInlineValue', 'cardDefinitionList', 'cardDefinitionTerm', 'cardDefinition']);

function unknown(node: Nodes): HastChild {
  if (!CARD_NODES.has(node.type)) throw new Unsupported(node.type);
  const data = (node as WithData).data ?? {};
  const result: HastChild =
    'value' in node && !(Object.hasOwn(data, 'hProperties') || Object.hasOwn(data, 'hChildren'))
      ? text(String((node as { value: unknown }).value))
      : element('div', {}, 'children' in node ? all(node as Parent) : []);
  return patched(node as WithData, result);
}

// Element tree to React, as the general path's conversion does it for these elements.

export type DirectComponents = Partial<Record<string, ComponentType<Record<string, unknown>>>>;

const hyphenate = (name: string, prefix: number) =>
  name.slice(0, prefix) + name.slice(prefix).replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

const PLAIN_PROPS = new Set(['id', 'href', 'title', 'src', 'alt', 'type', 'checked', 'disabled', 'start']);

// Elements in which white space between children is no text of their own.
const TABLE_ELEMENTS = new Set(['table', 'tbody', 'thead', 'tfoot', 'tr']);

// The attributes that take a URL, by element; every one passes the URL filter on its way out.
const URL_PROPERTY: Readonly<Record<string, string>> = { a: 'href', img: 'src' };

function reactProps(tagName: string, properties: Properties, key: string | undefined): Record<string, unknown> {
  const props: Record<string, unknown> = {};
  if (key !== undefined) props.key = key;
  const urlProperty = URL_PROPERTY[tagName];
  for (const name in properties) {
    const value = name === urlProperty ? filterUrl(String(properties[name] ?? '')) : properties[name];
    if (value === null || value === undefined || (typeof value === 'number' && Number.isNaN(value))) continue;
    // A cell's alignment becomes its style, as in the general conversion.
    if (name === 'align') props.style = { textAlign: String(value) };
    else if (name === 'className') props.className = Array.isArray(value) ? value.join(' ') : String(value);
    else if (PLAIN_PROPS.has(name)) props[name] = value;
    else if (/^data[A-Z]/.test(name) && value !== false) props[hyphenate(name, 4)] = String(value);
    else if (/^aria[A-Z]/.test(name)) props[`aria-${name.slice(4).toLowerCase()}`] = Array.isArray(value) ? value.join(' ') : String(value);
    else throw new Unsupported(name);
  }
  return props;
}

// Raw HTML is never drawn: its nodes are passed over here like any other kind this does not know.
function reactChildren(children: readonly RootContent[], components: DirectComponents, inTable = false): ReactNode[] {
  const out: ReactNode[] = [];
  let counts: Record<string, number> | null = null;
  const keyFor = (name: string) => {
    counts ??= {};
    const count = counts[name] ?? 0;
    counts[name] = count + 1;
    return `${name}-${count}`;
  };
  for (const child of children) {
    if (child.type === 'text') {
      if (!inTable || child.value.trim() !== '') out.push(child.value);
    } else if (child.type === 'element') {
      out.push(reactElement(child, components, keyFor(child.tagName)));
    } else if ((child as HastChild).type === 'cardMath') {
      out.push(mathElement(child as unknown as MathSlot, keyFor('math')));
    }
  }
  return out;
}

function reactElement(node: Element, components: DirectComponents, key: string | undefined): ReactNode {
  const props = reactProps(node.tagName, node.properties, key);
  const children = reactChildren(node.children, components, TABLE_ELEMENTS.has(node.tagName));
  const type = components[node.tagName] ?? node.tagName;
  if (children.length > 1) props.children = children;
  else if (children.length === 1) props.children = children[0];
  return createElement(type as string, props);
}

/**
 * The card text as React elements, or null when this path does not cover it. `options` are the
 * card element adjustments of the general path (heading scale, compact paragraphs, offsets).
 */
export function renderDirectMarkdown(
  source: string,
  options: CardElementOptions,
  components: DirectComponents,
  /** Keeps the footnote ids of two cards on one page apart. */
  footnotePrefix = 'user-content-',
): ReactNode | null {
  trackingSource = options.sourceOffset !== undefined;
  try {
    const tree = parseCardMarkdown(source);
    footnoteNow = source.includes('[^') ? footnoteState(tree, footnotePrefix) : null;
    const children = all(tree);
    const section = footnoteNow ? footnoteSection(footnoteNow, FOOTNOTE_TOOLS) : null;
    const body = wrap(children);
    if (section) body.push(text('\n'), section);
    const root: HastRoot = { type: 'root', children: body as RootContent[] };
    cardElementsTransform(root, options);
    return createElement(Fragment, null, ...reactChildren(root.children, components));
  } catch (error) {
    if (error instanceof Unsupported) return null;
    throw error;
  } finally {
    footnoteNow = null;
  }
}
