// Rich clipboard text (HTML) as card Markdown, through Turndown with GitHub-flavoured rules.
import TurndownService from 'turndown';
import { highlightedCodeBlock, tables, taskListItems } from 'turndown-plugin-gfm';

const REMOVED = new Set(['script', 'style', 'noscript', 'template', 'canvas', 'form', 'button', 'textarea', 'select', 'option', 'svg']);

function createService(): TurndownService {
  const service = new TurndownService({
    headingStyle: 'atx',
    bulletListMarker: '-',
    codeBlockStyle: 'fenced',
    fence: '```',
    emDelimiter: '*',
    strongDelimiter: '**',
  });
  service.use([highlightedCodeBlock, tables, taskListItems]);
  // A single "~" is subscript in cards; strike-through takes two.
  service.addRule('strikethrough', {
    filter: ['del', 's', 'strike' as keyof HTMLElementTagNameMap],
    replacement: (content) => `~~${content}~~`,
  });
  // A cell's paragraphs would break its row apart; a pipe row holds one line per cell.
  service.addRule('tableCell', {
    filter: ['th', 'td'],
    replacement: (content, node) => {
      const first = node.parentNode ? Array.prototype.indexOf.call(node.parentNode.childNodes, node) === 0 : true;
      return `${first ? '| ' : ' '}${content.trim().replace(/\s*\n\s*/g, ' ')} |`;
    },
  });
  service.remove((node) => {
    const name = node.nodeName.toLowerCase();
    if (REMOVED.has(name)) return true;
    if (name !== 'input') return false;
    // A list item's checkbox is its task mark; any other input goes.
    const input = node as HTMLInputElement;
    return !(input.type === 'checkbox' && input.parentNode?.nodeName === 'LI');
  });
  return service;
}

let service: TurndownService | null = null;

// Pages align cells by style and put column groups before the body; the table rule reads the
// align attribute and takes a header row only in the table's first body.
function prepared(html: string): HTMLElement {
  const page = new DOMParser().parseFromString(html, 'text/html');
  for (const cell of page.querySelectorAll<HTMLElement>('th, td')) {
    const align = cell.style.textAlign;
    if (align && !cell.getAttribute('align')) cell.setAttribute('align', align);
  }
  for (const group of page.querySelectorAll('colgroup')) group.remove();
  return page.body;
}

export function htmlToMarkdown(html: string): string {
  service ??= createService();
  return service
    .turndown(prepared(html))
    .replace(/\u00a0/g, ' ')
    .replace(/^(\s*(?:[-+*]|\d+[.)]))[ \t]{2,}/gm, '$1 ')
    .replace(/\n{4,}/g, '\n\n\n')
    .trim();
}
