import { afterAll, describe, expect, it } from 'vitest';
import { countCharacters, countText, countWordsByPattern, segmenterWordCounter, setWordCounterForTesting } from './countText';
import { FirstInFirstOutCache } from './firstInFirstOutCache';
import { COUNT_CACHE_SIZE } from './countText';

interface Case {
  name: string;
  syntax: string;
  text: string;
  segmenter: [number, number];
  fallback?: [number, number];
}

const cases: Case[] = [
  { name: 'emphasis is not counted', syntax: 'markdown', text: '**Hello** _world_', segmenter: [2, 11] },
  { name: 'hyphen separates, apostrophe joins', syntax: 'markdown', text: "Don't stop-motion", segmenter: [3, 17], fallback: [2, 17] },
  { name: 'a fenced card counts nothing', syntax: 'markdown', text: '```js\nlet a = 1;\n```', segmenter: [0, 0] },
  { name: 'an unclosed fence hides the rest', syntax: 'markdown', text: 'One two\n~~~\nthree four\nfive', segmenter: [2, 7] },
  { name: 'a sized embed and a link', syntax: 'markdown', text: '![[map.png|300x200]] See [the map](notes/map.md)', segmenter: [3, 11] },
  { name: 'maths, inline code and comments go', syntax: 'markdown', text: 'Area $a^2$ is `x` <!-- hidden\nnote --> known\n$$\nE = mc^2\n$$', segmenter: [3, 13] },
  { name: 'markup of headings, lists and quotes', syntax: 'markdown', text: '## Act one\n> - [x] Done it\n---\n| a | b |\n|---|---|', segmenter: [6, 19] },
  { name: 'wiki link alias and footnote', syntax: 'markdown', text: 'See [[Place|the harbour]][^1] now', segmenter: [4, 19] },
  { name: 'a block anchor is not a word', syntax: 'markdown', text: 'Last line ^mkb-a1b2', segmenter: [2, 9] },
  { name: 'fountain sections and synopses', syntax: 'fountain', text: '# ACT ONE\n= The hero leaves\nINT. HOUSE - DAY', segmenter: [3, 16] },
  { name: 'fountain centred text', syntax: 'fountain', text: '> THE END <', segmenter: [2, 7] },
  { name: 'fountain boneyard, notes and forcing marks', syntax: 'fountain', text: '/* cut\nscene */\n@McCLANE [[note]] runs\n!Shot', segmenter: [3, 17] },
  { name: 'raw text keeps its markup', syntax: 'raw', text: '**bold** `code`', segmenter: [2, 15] },
  { name: 'empty text', syntax: 'markdown', text: '  \n ', segmenter: [0, 0] },
  { name: 'plain prose with hyphens and numbers inside lines', syntax: 'markdown', text: 'Twenty-two ships, page 3. Then 4) more', segmenter: [8, 38], fallback: [7, 38] },
  { name: 'markers at a later line start, after spaces', syntax: 'markdown', text: 'Intro\n  - item\n 2. two\n   # Head\n > said', segmenter: [5, 24] },
  { name: 'letters beyond ASCII', syntax: 'markdown', text: 'Grüße aus Köln', segmenter: [3, 14] },
];

afterAll(() => setWordCounterForTesting(null));

describe.each([
  { counter: 'segmenter', use: () => setWordCounterForTesting(segmenterWordCounter()) },
  { counter: 'fallback pattern', use: () => setWordCounterForTesting(countWordsByPattern) },
])('counting with the $counter', ({ counter, use }) => {
  it.each(cases)('$name', ({ syntax, text, segmenter, fallback }) => {
    use();
    const [words, chars] = counter === 'fallback pattern' && fallback ? fallback : segmenter;
    expect(countText(text, syntax)).toEqual({ words, chars });
  });
});

describe('the count cache', () => {
  it('drops the entry inserted first, even when it was read most recently', () => {
    const cache = new FirstInFirstOutCache<number>(COUNT_CACHE_SIZE);
    for (let i = 0; i < COUNT_CACHE_SIZE; i++) cache.set(`markdown\u0000text ${i}`, i);
    expect(cache.get('markdown\u0000text 0')).toBe(0);
    cache.set('markdown\u0000text 4000', 4000);
    expect(cache.has('markdown\u0000text 0')).toBe(false);
    expect(cache.has('markdown\u0000text 1')).toBe(true);
    expect(cache.size).toBe(COUNT_CACHE_SIZE);
  });

  it('keeps the newest entries through many rounds of dropping, and a repeated key keeps its place', () => {
    const cache = new FirstInFirstOutCache<number>(3);
    for (let i = 0; i < 10; i++) cache.set(`k${i}`, i);
    cache.set('k8', 80);
    cache.set('k10', 10);
    expect([...Array(11).keys()].filter((i) => cache.has(`k${i}`))).toEqual([8, 9, 10]);
    expect(cache.get('k8')).toBe(80);
    cache.clear();
    cache.set('a', 1);
    expect(cache.size).toBe(1);
  });

  it('keeps syntaxes apart for the same text', () => {
    expect(countText('# Title', 'markdown').words).toBe(1);
    expect(countText('# Title', 'raw').chars).toBe(7);
    expect(countText('# Title', 'fountain').words).toBe(0);
  });
});

describe('the fast path for plain ASCII text and pieces', () => {
  const segmenter = segmenterWordCounter();
  const samples = [
    "Don't stop-motion, e.g. at 3.14 or 1,000 times; a:b and x.y.z (ok)! \"Quoted\" [brackets] {braces} <tags> 9am 4th",
    "It's 10:30 -- the end... or is it? #tag @name ~wave~ a/b c&d 50% $5 1'000 'quoted' ''",
    'Mixed3.14pi a.1 1.a A-B-C -- - . , ; : trailing.',
    "a'b'c 1.2.3 a..b x' y 'twas 1,,2 3;4 e:g: rock'n'roll U.S.A. v2.0.1",
    'Grüße aus Köln, naïve café’s crème-brûlée; 東京タワー は 高い。 Straße\u00a0Weg a\ufeffb “quoted” — dash',
  ];
  it.skipIf(segmenter === null).each(samples)('counts as the segmenter does: %s', (text) => {
    let expected = 0;
    for (const s of new Intl.Segmenter(undefined, { granularity: 'word' }).segment(text)) if (s.isWordLike) expected++;
    expect(segmenter!(text)).toBe(expected);
  });
});

describe('characters of a text', () => {
  // What a reader counts: white space runs as one, none at either end, a surrogate pair as one.
  const reference = (text: string) => [...text.replace(/\s+/g, ' ').trim()].length;
  it.each([
    ['  two  words \n\t here  '],
    ['a\u00a0\u2003b\u3000\ufeffc'],
    ['emoji 😀 and 𝄞 clef'],
    ['lone \ud800 high and \udc00 low'],
    ['ends in a high \ud83d'],
    ['\n\r\v\f'],
    [''],
  ])('%j', (text) => {
    expect(countCharacters(text)).toBe(reference(text));
  });

  it('counts a two-megabyte line without a pattern per word', () => {
    const line = 'word '.repeat(400_000);
    expect(countText(line, 'markdown')).toEqual({ words: 400_000, chars: 1_999_999 });
  });

  it('counts ten thousand nested brackets as their text', () => {
    expect(countText('['.repeat(10_000) + 'x' + ']'.repeat(10_000), 'markdown')).toEqual({ words: 1, chars: 19_997 });
  });
});
