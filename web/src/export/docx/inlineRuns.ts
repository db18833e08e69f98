// Inline Markdown as Word runs: each piece of text carries the formatting of its ancestors, and
// images that become pictures are collected for the caller to place after their block.
import type { Nodes, PhrasingContent } from 'mdast';
import type { DocxExportBlock, DocxExportRun } from '../../bridge';

export type ImageBlock = Extract<DocxExportBlock, { type: 'image' }>;

/** An image target as a file the export may embed, or null when it resolves to none. */
export type ImagePathResolver = (url: string) => string | null;

interface Format {
  bold?: boolean;
  italic?: boolean;
  code?: boolean;
  strike?: boolean;
  link?: string;
}

export interface InlineContext {
  resolveImagePath: ImagePathResolver;
  /** Link and image definitions of the text, by their normalised label. */
  definitions: ReadonlyMap<string, string>;
}

export interface InlineResult {
  runs: DocxExportRun[];
  images: ImageBlock[];
}

const WEB_URL = /^https?:\/\//i;

function run(text: string, format: Format): DocxExportRun {
  // Only the switches that are on travel, and the link only when there is one.
  const out: DocxExportRun = { text };
  if (format.bold) out.bold = true;
  if (format.italic) out.italic = true;
  if (format.code) out.code = true;
  if (format.strike) out.strike = true;
  if (format.link) out.link = format.link;
  return out;
}

function imageRuns(url: string, alt: string, format: Format, ctx: InlineContext, out: InlineResult): void {
  if (WEB_URL.test(url)) {
    out.runs.push(run(alt || url, { ...format, link: url }));
    return;
  }
  const path = ctx.resolveImagePath(url);
  if (path === null) {
    out.runs.push(run(`[${alt || url}]`, { ...format, italic: true }));
    return;
  }
  out.images.push(alt ? { type: 'image', path, alt } : { type: 'image', path });
}

function visit(node: Nodes, format: Format, ctx: InlineContext, out: InlineResult): void {
  switch (node.type) {
    case 'text':
      out.runs.push(run(node.value.replace(/\r?\n/g, ' '), format));
      return;
    case 'strong':
      return visitAll(node.children, { ...format, bold: true }, ctx, out);
    case 'emphasis':
      return visitAll(node.children, { ...format, italic: true }, ctx, out);
    case 'delete':
      return visitAll(node.children, { ...format, strike: true }, ctx, out);
    case 'inlineCode':
      out.runs.push(run(node.value, { ...format, code: true }));
      return;
    case 'inlineMath':
      out.runs.push(run(node.value, { ...format, italic: true }));
      return;
    case 'link':
      return visitAll(node.children, { ...format, link: node.url }, ctx, out);
    case 'linkReference': {
      const url = ctx.definitions.get(node.identifier);
      return visitAll(node.children, url ? { ...format, link: url } : format, ctx, out);
    }
    case 'break':
      out.runs.push(run(' ', format));
      return;
    case 'image':
      return imageRuns(node.url, node.alt ?? '', format, ctx, out);
    case 'imageReference': {
      const url = ctx.definitions.get(node.identifier);
      if (url !== undefined) imageRuns(url, node.alt ?? '', format, ctx, out);
      else out.runs.push(run(`[${node.alt || node.label || node.identifier}]`, { ...format, italic: true }));
      return;
    }
    case 'footnoteReference':
      out.runs.push(run(`[${node.label ?? node.identifier}]`, format));
      return;
    case 'html':
      // Raw HTML is not shown on the card either.
      return;
    default:
      if ('children' in node) visitAll(node.children as Nodes[], format, ctx, out);
      else if ('value' in node && typeof node.value === 'string') out.runs.push(run(node.value, format));
  }
}

function visitAll(nodes: readonly Nodes[], format: Format, ctx: InlineContext, out: InlineResult): void {
  for (const node of nodes) visit(node, format, ctx, out);
}

export function inlineRuns(nodes: readonly PhrasingContent[], ctx: InlineContext): InlineResult {
  const out: InlineResult = { runs: [], images: [] };
  visitAll(nodes, {}, ctx, out);
  return out;
}

export function hasVisibleText(runs: readonly DocxExportRun[]): boolean {
  return runs.some((r) => r.text.trim() !== '');
}
