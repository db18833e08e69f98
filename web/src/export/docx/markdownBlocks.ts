// Card Markdown as Word blocks: CommonMark with GitHub's tables, double-tilde strike-through,
// task lists and footnotes, and mathematics, the grammar cards are rendered with.
import type { Blockquote, FootnoteDefinition, List, ListItem, Root, RootContent, Table } from 'mdast';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import { unified } from 'unified';
import type { DocxExportBlock, DocxExportRun, DocxExportTableRow } from '../../bridge';
import { hasVisibleText, inlineRuns, type ImagePathResolver, type InlineContext } from './inlineRuns';
import type { ListIdAllocator } from './listIds';

export interface MarkdownBlockOptions {
  /** Added to a heading's depth; a card's "#" is level 3 under the board and column headings. */
  headingOffset?: number;
  listIds: ListIdAllocator;
  resolveImagePath?: ImagePathResolver;
}

const parser = unified().use(remarkParse).use(remarkGfm, { singleTilde: false }).use(remarkMath).freeze();

const TASK_DONE = '☑ ';
const TASK_OPEN = '☐ ';

interface Walk {
  offset: number;
  listIds: ListIdAllocator;
  inline: InlineContext;
}

function definitionsOf(tree: Root): Map<string, string> {
  const found = new Map<string, string>();
  const visit = (nodes: readonly RootContent[]) => {
    for (const node of nodes) {
      if (node.type === 'definition' && !found.has(node.identifier)) found.set(node.identifier, node.url);
      else if ('children' in node) visit(node.children as RootContent[]);
    }
  };
  visit(tree.children);
  return found;
}

function listBlocks(list: List, level: number, listId: number, walk: Walk, out: DocxExportBlock[]): void {
  for (const item of list.children) itemBlocks(item, list.ordered === true, level, listId, walk, out);
}

function itemBlocks(item: ListItem, ordered: boolean, level: number, listId: number, walk: Walk, out: DocxExportBlock[]): void {
  let prefix = item.checked === true ? TASK_DONE : item.checked === false ? TASK_OPEN : '';
  for (const child of item.children) {
    if (child.type === 'paragraph') {
      const { runs, images } = inlineRuns(child.children, walk.inline);
      const withPrefix: DocxExportRun[] = prefix ? [{ text: prefix }, ...runs] : runs;
      prefix = '';
      out.push({ type: 'listItem', ordered, level, listId, runs: withPrefix });
      out.push(...images);
    } else if (child.type === 'list') {
      listBlocks(child, level + 1, listId, walk, out);
    } else {
      nodeBlocks(child, walk, out);
    }
  }
}

function tableBlock(table: Table, walk: Walk): DocxExportBlock | null {
  if (table.children.length === 0) return null;
  const rows: DocxExportTableRow[] = table.children.map((row, index) => ({
    header: index === 0,
    // Pictures have no place in a cell's single paragraph.
    cells: row.children.map((cell) => inlineRuns(cell.children, walk.inline).runs),
  }));
  return { type: 'table', rows };
}

function quoteBlocks(quote: Blockquote, walk: Walk, out: DocxExportBlock[]): void {
  const inner: DocxExportBlock[] = [];
  for (const child of quote.children) nodeBlocks(child, walk, inner);
  for (const block of inner) out.push(block.type === 'paragraph' ? { type: 'quote', runs: block.runs } : block);
}

function footnoteBlocks(note: FootnoteDefinition, walk: Walk, out: DocxExportBlock[]): void {
  const inner: DocxExportBlock[] = [];
  for (const child of note.children) nodeBlocks(child, walk, inner);
  const first = inner.find((b) => b.type === 'paragraph' || b.type === 'quote');
  if (first && (first.type === 'paragraph' || first.type === 'quote')) {
    first.runs = [{ text: `[${note.label ?? note.identifier}] ` }, ...first.runs];
  }
  out.push(...inner);
}

function nodeBlocks(node: RootContent, walk: Walk, out: DocxExportBlock[]): void {
  switch (node.type) {
    case 'heading': {
      const { runs, images } = inlineRuns(node.children, walk.inline);
      out.push({ type: 'heading', level: Math.min(6, node.depth + walk.offset), runs }, ...images);
      return;
    }
    case 'paragraph': {
      const { runs, images } = inlineRuns(node.children, walk.inline);
      if (hasVisibleText(runs)) out.push({ type: 'paragraph', runs });
      out.push(...images);
      return;
    }
    case 'list':
      listBlocks(node, 0, walk.listIds.next(), walk, out);
      return;
    case 'code':
      out.push({ type: 'code', text: node.value });
      return;
    case 'blockquote':
      quoteBlocks(node, walk, out);
      return;
    case 'table': {
      const table = tableBlock(node, walk);
      if (table) out.push(table);
      return;
    }
    case 'math':
      out.push({ type: 'paragraph', runs: [{ text: node.value, italic: true }] });
      return;
    case 'footnoteDefinition':
      footnoteBlocks(node, walk, out);
      return;
    default:
      // Thematic breaks, raw HTML and definitions show nothing in the Word file.
      return;
  }
}

export function cardMarkdownToDocxBlocks(markdown: string, options: MarkdownBlockOptions): DocxExportBlock[] {
  const tree = parser.parse(markdown) as Root;
  const walk: Walk = {
    offset: options.headingOffset ?? 2,
    listIds: options.listIds,
    inline: { resolveImagePath: options.resolveImagePath ?? (() => null), definitions: definitionsOf(tree) },
  };
  const out: DocxExportBlock[] = [];
  for (const node of tree.children) nodeBlocks(node, walk, out);
  return out;
}
