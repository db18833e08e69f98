// Plain text: Markdown written back as readable text, and the board and document text exports.
import type { Nodes, Parents, Root } from 'mdast';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import { unified } from 'unified';
import type { Board, ExportPathMode } from '../../document';
import { exportCardBody, exportCardMeta, plainCardMeta, type ExportOptions } from './cardExport';
import { boardIncluded, columnCards, convertBoardQuotes, omitOutlineHeadings, resolvedText, syntaxEnabled, targetColumns, type ExportSettings, type ExportTarget } from './selection';

export const PLAIN_TEXT_RULE = '────────';

const parser = unified().use(remarkParse).use(remarkGfm, { singleTilde: false }).use(remarkMath);

const trimEnd = (text: string) => text.replace(/\s+$/, '');

function inline(node: Nodes): string {
  switch (node.type) {
    case 'text':
    case 'inlineCode':
    case 'inlineMath':
      return node.value;
    case 'html':
      return node.value.replace(/<[^>]*>/g, '');
    case 'break':
      return '\n';
    case 'link': {
      const text = children(node);
      if (text && node.url && text !== node.url) return `${text} (${node.url})`;
      return text || node.url;
    }
    case 'image': {
      const alt = node.alt || node.url || 'image';
      return node.url && node.url !== alt ? `[Image: ${alt}] (${node.url})` : `[Image: ${alt}]`;
    }
    case 'imageReference':
      return `[Image: ${node.alt || node.identifier || 'image'}]`;
    case 'footnoteReference':
      return `[${node.identifier}]`;
    default:
      return 'children' in node ? children(node) : 'value' in node && typeof node.value === 'string' ? node.value : '';
  }
}

function children(node: Parents): string {
  return node.children.map((child) => inline(child as Nodes)).join('');
}

function blocks(nodes: readonly Nodes[], separator = '\n\n'): string {
  return nodes
    .map(block)
    .filter((text) => text.trim() !== '')
    .join(separator);
}

function block(node: Nodes): string {
  switch (node.type) {
    case 'paragraph':
    case 'heading':
      return trimEnd(children(node));
    case 'code':
    case 'math':
      return trimEnd(node.value);
    case 'blockquote':
      return blocks(node.children as Nodes[])
        .split('\n')
        .map((line) => trimEnd(`> ${line}`))
        .join('\n');
    case 'list': {
      const start = node.start ?? 1;
      return node.children
        .map((item, i) => {
          const marker = node.ordered ? `${start + i}. ` : '- ';
          const task = item.checked === true ? '[x] ' : item.checked === false ? '[ ] ' : '';
          const content = blocks(item.children as Nodes[], '\n').trim().split('\n').join('\n  ');
          return trimEnd(`${marker}${task}${content}`);
        })
        .join('\n');
    }
    case 'table':
      return node.children.map((row) => row.children.map((cell) => trimEnd(children(cell))).join('\t')).join('\n');
    case 'thematicBreak':
      return PLAIN_TEXT_RULE;
    case 'footnoteDefinition':
      return blocks(node.children as Nodes[], '\n');
    case 'html':
      return node.value.replace(/<[^>]*>/g, '');
    default:
      return 'children' in node ? blocks(node.children as Nodes[]) : inline(node);
  }
}

export function markdownToPlainText(markdown: string): string {
  const tree = parser.parse(markdown) as Root;
  return blocks(tree.children as Nodes[])
    .split('\n')
    .map((line) => line.replace(/[ \t]+$/, ''))
    .join('\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

interface PlainContext {
  options: ExportOptions;
  dateFormat: string;
  documentPath: string | null;
  pathMode: ExportPathMode;
  settings: ExportSettings;
}

function boardText(board: Board, target: ExportTarget, ctx: PlainContext): string {
  const { options } = ctx;
  const columns = targetColumns(board, target).flatMap((column) => {
    const cards = columnCards(board, column, ctx.settings, (syntax) => syntaxEnabled(syntax, options));
    if (cards.length === 0 && options.skipEmptyColumns) return [];
    const texts = cards.map(({ card, syntax }) => {
      const meta = plainCardMeta(exportCardMeta(card, options, ctx.dateFormat));
      const text = omitOutlineHeadings(resolvedText(card.text, [board], ctx.documentPath), board, syntax);
      const body = markdownToPlainText(exportCardBody(text, options, { documentPath: ctx.documentPath, boardName: board.name, assetSyntax: 'markdown', pathMode: ctx.pathMode }));
      return meta === null ? body : `${meta}\n${body}`;
    });
    return [{ name: column.name, texts }];
  });
  if (columns.length === 0) return '';
  const joiner = options.showSeparators ? `\n\n${PLAIN_TEXT_RULE}\n\n` : '\n\n';
  const pieces = [board.name, ...columns.map((c) => [c.name, c.texts.filter((t) => t !== '').join(joiner)].filter((t) => t !== '').join('\n\n'))];
  return pieces.filter((p) => p.trim() !== '').join('\n\n').trim();
}

export function buildBoardPlainText(
  board: Board,
  target: ExportTarget,
  options: ExportOptions,
  dateFormat: string,
  documentPath: string | null,
  pathMode: ExportPathMode,
  settings: ExportSettings,
): string {
  const text = boardText(convertBoardQuotes(board, settings), target, { options, dateFormat, documentPath, pathMode, settings });
  return text === '' ? '' : `${text}\n`;
}

export function buildDocumentPlainText(
  boards: readonly Board[],
  options: ExportOptions,
  dateFormat: string,
  documentPath: string | null,
  pathMode: ExportPathMode,
  settings: ExportSettings,
): string {
  const ctx = { options, dateFormat, documentPath, pathMode, settings };
  const text = boards
    .filter(boardIncluded)
    .map((b) => boardText(convertBoardQuotes(b, settings), { kind: 'board' }, ctx))
    .filter((t) => t !== '')
    .join('\n\n');
  return text === '' ? '' : `${text}\n`;
}
