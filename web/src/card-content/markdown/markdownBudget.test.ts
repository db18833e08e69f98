import { describe, expect, it } from 'vitest';
import { MAX_PLAIN_SHOWN } from '../PlainMarkdownText';
import { renderCard } from '../testing';
import { MAX_MARKDOWN_LINE, MAX_MARKDOWN_NESTING, markdownPieces } from './markdownBudget';

const deepIndent = (levels: number) => Array.from({ length: levels }, (_, i) => `${'  '.repeat(i)}- level ${i}`).join('\n');

describe('the Markdown limits', () => {
  it.each([
    { name: 'an ordinary card', text: '# Scene\n\nMara **never** tells. [Link](https://a.b)\n\n- one\n  - two\n\n> quoted' },
    { name: 'lists nested as deep as the limit', text: deepIndent(MAX_MARKDOWN_NESTING) },
    { name: 'quotes as deep as the limit', text: `${'>'.repeat(MAX_MARKDOWN_NESTING)} x` },
    { name: 'bold italic', text: '***both*** and __strong__ and ==mark== ~sub~ ^sup^' },
    { name: 'many closed emphasis pairs in one long line', text: '*a* **b** [c](https://d) '.repeat(300) },
    { name: 'a line as long as the limit', text: 'a'.repeat(MAX_MARKDOWN_LINE) },
    { name: 'quote marks inside a fenced block', text: '```\n' + '>'.repeat(500) + '\n```' },
    { name: 'stars as arithmetic', text: '2*3*4 and 5 * 6 * 7 and snake_case_name '.repeat(50) },
  ])('renders $name as Markdown', ({ text }) => {
    expect(markdownPieces(text)).toEqual([{ kind: 'markdown', start: 0, end: text.length }]);
  });

  it.each([
    { name: '10,000 nested lists on one line', text: '- '.repeat(10_000) + 'x' },
    { name: 'lists nested by indentation past the limit', text: deepIndent(MAX_MARKDOWN_NESTING + 8) },
    { name: '10,000 nested quotes', text: '>'.repeat(10_000) + ' x' },
    { name: '10,000 brackets', text: '['.repeat(10_000) + 'x' + ']'.repeat(10_000) },
    { name: '10,000 stars', text: '*'.repeat(10_000) + 'x' + '*'.repeat(10_000) },
    { name: 'unclosed emphasis openers', text: '*open '.repeat(100) },
    { name: 'a line past the limit', text: 'word '.repeat(MAX_MARKDOWN_LINE / 5) + 'x' },
    { name: 'a long line inside a fenced block', text: '```\n' + 'x'.repeat(MAX_MARKDOWN_LINE + 1) + '\n```' },
  ])('shows $name as plain text', ({ text }) => {
    expect(markdownPieces(text)).toEqual([{ kind: 'plain', start: 0, end: text.length }]);
  });

  it('keeps the blocks around a deep one as Markdown', () => {
    const deep = '>'.repeat(100) + ' deep';
    const text = `# Before\n\n${deep}\n\n**after**`;
    const start = text.indexOf(deep);
    expect(markdownPieces(text)).toEqual([
      { kind: 'markdown', start: 0, end: start },
      { kind: 'plain', start, end: start + deep.length },
      { kind: 'markdown', start: start + deep.length, end: text.length },
    ]);
  });

  it('draws only the start of a huge plain piece and counts the rest', () => {
    const line = 'word '.repeat(MAX_MARKDOWN_LINE);
    const { root } = renderCard(line);
    expect(root.querySelector('.kanban-md-plain span')!.textContent).toBe(line.slice(0, MAX_PLAIN_SHOWN));
    expect(root.querySelector('.kanban-md-plain-rest')!.textContent).toBe(
      ` … and ${line.length - MAX_PLAIN_SHOWN} more characters, not shown here`,
    );
  });

  it('renders a card past the limits with its words as written', () => {
    const deep = '>'.repeat(10_000) + ' the words';
    const { root } = renderCard(`**Title**\n\n${deep}\n\n- [ ] still a task`, { trackSource: true });
    expect(root.querySelector('strong')?.textContent).toBe('Title');
    expect(root.querySelector('blockquote')).toBeNull();
    const plain = root.querySelector('.kanban-md-plain span')!;
    expect(plain.textContent).toBe(deep);
    const start = `**Title**\n\n`.length;
    expect(plain.getAttribute('data-card-source-start')).toBe(String(start));
    expect(plain.getAttribute('data-card-source-end')).toBe(String(start + deep.length));
    expect(root.querySelector('input[type="checkbox"]')).not.toBeNull();
  });
});
