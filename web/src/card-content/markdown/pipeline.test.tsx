import { describe, expect, it } from 'vitest';
import { fakeServices, normalisedHtml, renderCard } from '../testing';

describe('the card Markdown pipeline', () => {
  it.each([
    { name: 'subscript and double-tilde strikethrough', md: 'H~2~O ~~gone~~', html: '<p>H<sub>2</sub>O <del>gone</del></p>' },
    { name: 'highlight and superscript', md: '==hi== x^2^', html: '<p><mark>hi</mark> x<sup>2</sup></p>' },
    { name: 'marks nest', md: '==a ^b^ c==', html: '<p><mark>a <sup>b</sup> c</mark></p>' },
    { name: 'the earliest opener takes the next valid closer', md: '==a ==b==', html: '<p><mark>a ==b</mark></p>' },
    { name: 'enclosed text may not start with a blank', md: '== a== ^ b^', html: '<p>== a== ^ b^</p>' },
    { name: 'enclosed text may not be empty', md: 'a ^^ b', html: '<p>a ^^ b</p>' },
    { name: 'an escaped delimiter is text', md: '\\==a== and ==b\\==', html: '<p>==a== and ==b==</p>' },
    { name: 'no marks in code', md: '`==a==` ~x~', html: '<p><code>==a==</code> <sub>x</sub></p>' },
    { name: 'a triple run is text', md: '===a===', html: '<p>===a===</p>' },
    { name: 'mark and u pairs', md: 'a <mark>b</mark> <U>c</U>', html: '<p>a <mark>b</mark> <u>c</u></p>' },
    { name: 'unclosed pair ends with the paragraph', md: '<u>open\n\nnext', html: '<p><u>open</u></p><p>next</p>' },
    { name: 'unmatched closing tag stays text', md: 'x </mark> y', html: '<p>x &lt;/mark&gt; y</p>' },
    { name: 'other raw HTML is dropped', md: 'a <b>bold</b> <span style="x">s</span>', html: '<p>a bold s</p>' },
    { name: 'definition list', md: 'Term\n: first\n: second\nOther\n: third', html: '<dl><dt>Term</dt><dd>first</dd><dd>second</dd><dt>Other</dt><dd>third</dd></dl>' },
    { name: 'a definition without a term is a paragraph', md: ': lone\nTerm', html: '<p>: lone\nTerm</p>'.replace('\n', '') },
    { name: 'heading id', md: '## Plan {#plan}', html: '<h4 id="plan" data-md-level="2" class="kanban-md-h2">Plan</h4>' },
    { name: 'heading scale one step smaller', md: '# A\n###### F', html: '<h3 data-md-level="1" class="kanban-md-h1">A</h3><h6 data-md-level="6" class="kanban-md-h6">F</h6>' },
    { name: 'tables scroll', md: '| a |\n|---|\n| b |', html: '<div class="kanban-md-table-scroll"><table><thead><tr><th>a</th></tr></thead><tbody><tr><td>b</td></tr></tbody></table></div>' },
    { name: 'task list items cannot be toggled', md: '- [x] done', html: '<ul class="contains-task-list"><li class="task-list-item"><input disabled="" readonly="" type="checkbox" checked=""> done</li></ul>' },
    { name: 'inline value keeps its braces until resolved', md: 'Hi {{ #^mk-a.name }}', html: '<p>Hi <span class="kanban-inline-value-raw">{{ #^mk-a.name }}</span></p>' },
    { name: 'braces that name no reference are text', md: '{{ not a target }}', html: '<p>{{ not a target }}</p>' },
  ])('$name', ({ md, html }) => {
    expect(normalisedHtml(renderCard(md).root)).toBe(html);
  });

  it.each([
    { status: 'found', html: '<span class="kanban-inline-value">Mara</span>' },
    { status: 'loading', html: '<span class="kanban-inline-value-raw" title="Loading cross-file source…">{{ #^mk-a.name }}</span>' },
    { status: 'empty', html: '<span class="kanban-inline-value-empty">{{ #^mk-a.name }}</span>' },
    { status: 'missing', html: '<span class="kanban-inline-value-raw">{{ #^mk-a.name }}</span>' },
  ] as const)('draws an inline value that is $status', ({ status, html }) => {
    const resolveInlineValue = () => (status === 'found' ? { status, value: 'Mara' } : { status });
    const { root } = renderCard('Hi {{ #^mk-a.name }}', {}, fakeServices({ resolveInlineValue }));
    expect(normalisedHtml(root)).toBe(`<p>Hi ${html}</p>`);
  });

  it('prefixes footnote ids per render', () => {
    const { root } = renderCard('a[^1]\n\n[^1]: note');
    const ref = root.querySelector('a[data-footnote-ref]')!;
    expect(ref.getAttribute('href')).toMatch(/^#mk-md-r[0-9a-z]+-fn-1$/);
    expect(root.querySelector(ref.getAttribute('href')!)).not.toBeNull();
  });

  it('renders mathematics with KaTeX and shows errors inline', () => {
    const { root } = renderCard('$x^2$ and $\\frac{$');
    expect(root.querySelector('.katex')).not.toBeNull();
    expect(root.querySelector('.katex-error')).not.toBeNull();
  });

  it('keeps KaTeX untrusted', () => {
    const { root } = renderCard('$\\href{javascript:alert(1)}{x}$');
    expect(root.querySelector('a, [href]')).toBeNull();
  });

  it('runs paragraphs inline on compact faces', () => {
    expect(normalisedHtml(renderCard('a\n\nb', { compact: true }).root)).toBe(
      '<span class="kanban-md-inline-paragraph">a</span><span class="kanban-md-inline-paragraph">b</span>',
    );
  });

  it('marks text runs with their offsets in the card text', () => {
    const { root } = renderCard('# T ^mkb-x1\n\nSee **bold** here', { trackSource: true, sourceOffset: 100 });
    const runs = [...root.querySelectorAll('[data-card-source-start]')].map((el) => [
      el.textContent, el.getAttribute('data-card-source-start'), el.getAttribute('data-card-source-end'),
    ]);
    expect(runs).toEqual([['T', '102', '103'], ['See ', '113', '117'], ['bold', '119', '123'], [' here', '125', '130']]);
  });
});
