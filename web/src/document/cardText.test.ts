import { describe, expect, it } from 'vitest';
import { parseCardText, readCardMetadata } from './cardText';

const fields = (text: string, dateFormat?: string, namespace?: string) =>
  parseCardText(text, dateFormat, namespace);

describe('metadata tokens', () => {
  it.each([
    { name: 'importance 1', src: 'Scene ::!', expect: { important: 1 } },
    { name: 'importance 3', src: 'Scene ::!!!', expect: { important: 3 } },
    { name: 'importance takes the maximum', src: 'Scene ::!!! ::!', expect: { important: 3 } },
    { name: 'tint in any case', src: 'Scene ::Blue', expect: { tint: 'blue' } },
    { name: 'blur alias focus', src: 'Scene ::focus', expect: { blur: 'focus' } },
    { name: 'blur alias always', src: 'Scene ::always', expect: { blur: 'always' } },
    { name: 'blur leitner', src: 'Scene ::BLUR_LEITNER', expect: { blur: 'leitner' } },
    { name: 'syntax fountain alias', src: 'Scene ::fountain', expect: { syntax: 'fountain' } },
    { name: 'syntax markdown short', src: 'Scene ::md', expect: { syntax: 'markdown' } },
    { name: 'raw syntax', src: 'Scene ::raw', expect: { syntax: 'raw' } },
    { name: 'content collapse', src: 'Scene ::collapse', expect: { contentCollapsed: true } },
    { name: 'count view off', src: 'Scene ::no_count_view', expect: { countView: false } },
    { name: 'play off', src: 'Scene ::no_play', expect: { play: false } },
    { name: 'iso due date', src: 'Scene ::2024-05-01', expect: { dueDate: '2024-05-01' } },
    { name: 'iso date-time', src: 'Scene ::2024-05-01T09:30:00', expect: { dueDate: '2024-05-01T09:30:00' } },
    { name: 'colon-separated date', src: 'Scene ::2024:05:01', expect: { dueDate: '2024-05-01' } },
    { name: 'link id', src: 'Scene ::id:mk-a1-b2', expect: { linkId: 'mk-a1-b2' } },
    { name: 'tags in order', src: 'Scene ::#one ::#two/three', expect: { tags: ['one', 'two/three'] } },
    { name: 'tag with quoted level', src: 'Scene ::#people/"Anna Maria"', expect: { tags: ['people/"Anna Maria"'] } },
    { name: 'lone ::# adds nothing', src: 'Scene ::#', expect: { tags: [], text: 'Scene' } },
    { name: 'last due date wins', src: 'Scene ::2024-01-01 ::2024-02-02', expect: { dueDate: '2024-02-02' } },
    { name: 'last tint wins', src: 'Scene ::red ::green', expect: { tint: 'green' } },
    { name: 'token ended by a vertical tab', src: 'Scene ::collapse\v', expect: { contentCollapsed: true } },
    { name: 'token ended by a no-break space', src: 'Scene ::red\u00a0', expect: { tint: 'red' } },
  ])('$name', ({ src, expect: expected }) => {
    const card = fields(src);
    expect(card).toMatchObject(expected);
    if (!('text' in expected)) expect(card.text).toBe('Scene');
  });

  it.each([
    { name: 'unknown word', src: 'Scene ::sparkle' },
    { name: 'link id without mk-', src: 'Scene ::id:card-1' },
    { name: '30 February', src: 'Scene ::2024-02-30' },
    { name: 'month 13', src: 'Scene ::2024-13-01' },
    { name: 'exact words are case-sensitive', src: 'Scene ::Group ::MD' },
    { name: 'word glued to text', src: 'Scene::red' },
    { name: 'stray quote in token', src: 'Scene ::#a"b' },
    { name: 'unquoted comment', src: 'Scene ::vn/comment/hello' },
    { name: 'comment of another namespace', src: 'Scene ::xx/comment/"hello"' },
    { name: 'empty comment', src: 'Scene ::vn/comment/"   "' },
    { name: 'line comment zero', src: 'Scene ::vn/comment/line/0/"x"' },
  ])('leaves $name in the text', ({ src }) => {
    const meta = readCardMetadata(src);
    expect(meta.text).toBe(src);
    expect(meta.matched).toBe(false);
  });

  it('reads comment tokens in JSON, curly and guillemet quotes', () => {
    expect(fields('A ::vn/comment/"say \\"hi\\"\\nnow"').comment).toBe('say "hi"\nnow');
    expect(fields('A ::VN/comment/„tief \\t drin”').comment).toBe('tief \t drin');
    expect(fields('A ::vn/comment/«bien»').comment).toBe('bien');
    expect(fields('A ::vn/comment/line/2/"second"').lineComments).toEqual({ 1: 'second' });
    expect(fields('A ::vn/comment/"trailing   "').comment).toBe('trailing');
  });

  it('uses the document namespace for comments', () => {
    expect(fields('A ::story/comment/"x"', undefined, 'story').comment).toBe('x');
    expect(fields('A ::vn/comment/"x"', undefined, 'story').text).toBe('A ::vn/comment/"x"');
  });

  it('reads dates in the document pattern and stores them as ISO', () => {
    expect(fields('Due ::01.02.2024', 'DD.MM.YYYY')).toMatchObject({ dueDate: '2024-02-01', text: 'Due' });
    expect(fields('Due ::01.02.2024').text).toBe('Due ::01.02.2024');
  });
});

describe('where the reader looks', () => {
  it.each([
    { name: 'one-line card with trailing date', src: 'Meet Anna 2024-05-01', text: 'Meet Anna', dueDate: '2024-05-01' },
    {
      name: 'middle line with trailing date stays text',
      src: 'Intro\nMeet Anna 2024-05-01\nOutro',
      text: 'Intro\nMeet Anna 2024-05-01\nOutro',
      dueDate: null,
    },
    {
      name: 'date-time with a blank',
      src: 'Call 2024-05-01 10:15:00',
      text: 'Call',
      dueDate: '2024-05-01T10:15:00',
    },
  ])('$name', ({ src, text, dueDate }) => {
    expect(fields(src)).toMatchObject({ text, dueDate });
  });

  it('takes a trailing #word of the first line only when nothing else is metadata', () => {
    expect(fields('Title #draft\nBody text')).toMatchObject({ text: 'Title\nBody text', tags: ['draft'] });
    expect(fields('Title #draft\nBody text ::red')).toMatchObject({
      text: 'Title #draft\nBody text',
      tags: [],
      tint: 'red',
    });
  });

  it('strips trailing forms off the last line, keeping their order', () => {
    expect(fields('Done #a #b/c !! 2024-03-04')).toMatchObject({
      text: 'Done',
      tags: ['a', 'b/c'],
      important: 2,
      dueDate: '2024-03-04',
    });
  });

  it('reads a trailing tag with a quoted level', () => {
    expect(fields('Meet #people/"Anna Maria"')).toMatchObject({ text: 'Meet', tags: ['people/"Anna Maria"'] });
    expect(fields('Meet #people/"Anna')).toMatchObject({ text: 'Meet #people/"Anna', tags: [] });
  });

  it.each([
    { name: 'backtick run', fragment: '`', count: 40_000, kept: true },
    { name: 'brackets', fragment: '[[', count: 20_000, kept: true },
    { name: 'unclosed quotes', fragment: ' "a', count: 20_000, kept: true },
    { name: 'html-like tags', fragment: '<a ', count: 20_000, kept: true },
    { name: 'trailing dates', fragment: ' 2024-01-01', count: 10_000, kept: false },
    { name: 'trailing marks', fragment: ' !', count: 20_000, kept: false },
  ])('copes with a long line of $name', ({ fragment, count, kept }) => {
    const line = `x${fragment.repeat(count)}`;
    expect(readCardMetadata(line).text).toBe(kept ? line.trimEnd() : 'x');
  });

  it('walks up over lines of tokens and notes a gap above them', () => {
    const meta = readCardMetadata('Body\n\n::red\n::#x !');
    expect(meta).toMatchObject({ text: 'Body', tint: 'red', tags: ['x'], important: 1, metadataGap: true });
    expect(readCardMetadata('Body\n::red').metadataGap).toBe(false);
    expect(readCardMetadata('\n::red').metadataGap).toBe(false);
  });

  it('reads tokens on any line that holds one and drops lines left empty', () => {
    expect(fields('First ::red\n::!!\nLast line')).toMatchObject({
      text: 'First\nLast line',
      tint: 'red',
      important: 2,
    });
  });

  it('never reads tokens inside fenced code', () => {
    const src = 'Code:\n```\n::red #x\n```\n~~~~\n::!!\n~~~~';
    const card = fields(src);
    expect(card).toMatchObject({ text: src, important: 0, tags: [] });
    expect(card.tint).toBeUndefined();
    expect(fields('```\n::red')).toMatchObject({ text: '```\n::red' });
  });

  it('keeps comments as written and does not read tokens in them', () => {
    expect(fields('Plan // later ::!!')).toMatchObject({ text: 'Plan // later ::!!', important: 0 });
    expect(fields('A /* ::red\n::blue */ B')).toMatchObject({ text: 'A /* ::red\n::blue */ B' });
    expect(fields('See http://x.org//a ::red')).toMatchObject({ tint: 'red' });
    expect(fields('Note \\// not a comment ::red').tint).toBe('red');
    expect(fields('Text #tag // note')).toMatchObject({ text: 'Text #tag // note', tags: [] });
  });

  it('reads CR and CR LF line ends as LF', () => {
    expect(fields('a\r\nb\rc ::red')).toMatchObject({ text: 'a\nb\nc', tint: 'red' });
  });

  it('removes trailing whitespace but keeps leading and inner blank lines', () => {
    expect(fields('\n  indented\n\n\nend  \n\n').text).toBe('\n  indented\n\n\nend');
  });

  it('maps every kept character to its source offset', () => {
    const src = '::red Héllo\n::!!\nwörld 😀';
    const meta = readCardMetadata(src, { withOffsets: true });
    expect(meta.text).toBe('Héllo\nwörld 😀');
    expect(meta.offsets).toHaveLength(meta.text.length);
    for (let i = 0; i < meta.text.length; i++) {
      if (meta.text[i] !== '\n') expect(src[meta.offsets[i]!]).toBe(meta.text[i]);
    }
  });

  it('handles an empty card', () => {
    expect(readCardMetadata('')).toMatchObject({ text: '', matched: false, tags: [] });
    expect(readCardMetadata('   \n  ')).toMatchObject({ text: '', matched: false });
  });
});

describe('normalisation on read', () => {
  it.each([
    { name: 'media word with size', src: 'Look ::img/cat.png|300x200 here', text: 'Look ![[img/cat.png|300x200]] here' },
    { name: 'media word with width', src: '::song.mp3|40', text: '![[song.mp3|40]]' },
    { name: 'pdf media word', src: 'Read ::docs/My.PDF', text: 'Read ![[docs/My.PDF]]' },
    {
      name: 'bare link titled from its path',
      src: 'See https://example.com/blog/my-first_post.html',
      text: 'See [My First Post](https://example.com/blog/my-first_post.html)',
    },
    {
      name: 'closing parenthesis and full stop stay outside',
      src: '(see https://example.com/a-b).',
      text: '(see [A B](https://example.com/a-b)).',
    },
    {
      name: 'balanced parenthesis stays in the address',
      src: 'https://en.wikipedia.org/wiki/Fish_(food)',
      text: '[Fish (food)](https://en.wikipedia.org/wiki/Fish_(food))',
    },
    { name: 'host when there is no path', src: 'https://www.example.org', text: "[example.org](https://www.example.org)" },
    {
      name: 'angle-bracket link',
      src: 'At <https://example.com/x>',
      text: 'At [<https://example.com/x>](https://example.com/x)',
    },
    {
      name: 'damaged link repaired',
      src: '<[https://a.io/p]>(https://a.io/p)>',
      text: '[<https://a.io/p>](https://a.io/p)',
    },
  ])('$name', ({ src, text }) => {
    expect(fields(src).text).toBe(text);
  });

  it.each([
    { name: 'existing Markdown link', src: '[Site](https://example.com/page)' },
    { name: 'image', src: '![alt](https://example.com/i.png)' },
    { name: 'inline code', src: 'Run `curl https://example.com/x`' },
    { name: 'html attribute', src: '<img src="https://example.com/i.png">' },
    { name: 'media inside fenced code', src: '```\n::img/cat.png|300x200\n```' },
    { name: 'address inside a comment', src: 'x // see https://example.com/a' },
    { name: 'wiki embed', src: '![[https://example.com/a.png]]' },
  ])('leaves $name alone', ({ src }) => {
    expect(fields(src).text).toBe(src);
  });

  it('keeps an address inside a comment token intact', () => {
    expect(fields('Card ::vn/comment/"see https://example.com/a"')).toMatchObject({
      text: 'Card',
      comment: 'see https://example.com/a',
    });
  });
});
