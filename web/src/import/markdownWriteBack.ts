// Parsed Markdown written back as card text, node by node, in the import's own plain forms.
import type { Nodes, Parent, PhrasingContent, RootContent } from 'mdast';
import remarkGfm from 'remark-gfm';
import remarkParse from 'remark-parse';
import { unified } from 'unified';

const parser = unified().use(remarkParse).use(remarkGfm);

export function parseImportMarkdown(text: string) {
  return parser.parse(text);
}

/** The words of a node, markup aside. */
export function plainText(node: Nodes): string {
  if ('value' in node && typeof node.value === 'string' && node.type !== 'html') return node.value;
  if ('children' in node) return (node as Parent).children.map((child) => plainText(child as Nodes)).join('');
  if (node.type === 'image') return node.alt ?? '';
  return '';
}

const titled = (url: string, title: string | null | undefined) => (title ? `${url} "${title}"` : url);

export function inlineMarkdown(nodes: readonly PhrasingContent[]): string {
  return nodes.map(phrasing).join('');
}

function phrasing(node: PhrasingContent): string {
  switch (node.type) {
    case 'text':
      return node.value;
    case 'emphasis':
      return `*${inlineMarkdown(node.children)}*`;
    case 'strong':
      return `**${inlineMarkdown(node.children)}**`;
    case 'delete':
      return `~~${inlineMarkdown(node.children)}~~`;
    case 'inlineCode':
      return `\`${node.value}\``;
    case 'break':
      return '  \n';
    case 'link':
      return `[${inlineMarkdown(node.children)}](${titled(node.url, node.title)})`;
    case 'image':
      return `![${node.alt ?? ''}](${titled(node.url, node.title)})`;
    case 'html':
      return node.value;
    default:
      return 'children' in node ? inlineMarkdown((node as Parent).children as PhrasingContent[]) : plainText(node as Nodes);
  }
}

function indentContinuation(text: string): string {
  return text.replace(/\n/g, '\n  ');
}

export function blockMarkdown(node: RootContent): string {
  switch (node.type) {
    case 'paragraph':
      return inlineMarkdown(node.children).replace(/\s+$/, '');
    case 'heading':
      return `${'#'.repeat(node.depth)} ${inlineMarkdown(node.children).trim()}`;
    case 'code':
      return '```' + (node.lang ?? '') + (node.meta ? ` ${node.meta}` : '') + '\n' + node.value + '\n```';
    case 'blockquote':
      return node.children
        .map(blockMarkdown)
        .join('\n\n')
        .split('\n')
        .map((line) => `> ${line}`)
        .join('\n');
    case 'list':
      return node.children
        .map((item, index) => {
          const marker = node.ordered ? `${index + 1}. ` : '- ';
          const task = item.checked === true ? '[x] ' : item.checked === false ? '[ ] ' : '';
          return marker + task + indentContinuation(item.children.map(blockMarkdown).join('\n\n'));
        })
        .join('\n');
    case 'thematicBreak':
      return '---';
    case 'table': {
      const rows = node.children.map(
        (row) => `| ${row.children.map((cell) => inlineMarkdown(cell.children).replace(/\|/g, '\\|').trim()).join(' | ')} |`,
      );
      const width = node.children[0]?.children.length ?? 0;
      const separator = `| ${Array.from({ length: width }, () => '---').join(' | ')} |`;
      return [rows[0] ?? '', separator, ...rows.slice(1)].join('\n');
    }
    case 'html':
      return node.value;
    default:
      return 'children' in node ? ((node as Parent).children as RootContent[]).map(blockMarkdown).join('\n\n') : plainText(node as Nodes);
  }
}
