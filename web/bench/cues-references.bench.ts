import { fromMarkdown } from 'mdast-util-from-markdown';
import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, type Board, type Card } from '../src/document';
import { resolveReference, type CrossFileLoader } from '../src/cross-file';
import { countingText, cueTypesInForce, scanStoryCues } from '../src/story-cues';
import { Samples } from './samples';
import { sequence } from './random';

// The story-cue scan with its counting transform against the bare Markdown parse of the same
// card texts, and resolving instance embeds (half in another, cached document) against a bare
// map lookup of their link ids. Both pairs run in the same process and print their ratio.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const CARDS = smoke ? 50 : 5000;
const WORDS_PER_CARD = 40;
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 10, warmupTime: 0, warmupIterations: 2 };

const WORDS = ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'on', 'table', 'rain', 'door', 'café'];

const next = sequence(11);
const words = (n: number) => Array.from({ length: n }, () => WORDS[Math.floor(next() * WORDS.length)]!).join(' ');

// 40 words a card: a heading, a cue line, a group with a placeholder, and prose.
const texts = Array.from({ length: CARDS }, (_, i) =>
  [`## Scene ${i} ${words(2)}`, `@BG ${words(3)}`, `@GRP ${words(2)}`, `${words(10)} @TK{${words(2)}} ${words(8)}`, '@END', words(13)].join('\n'),
);
const totalWords = texts.reduce((n, t) => n + t.split(/\s+/).filter((w) => /[\p{L}]/u.test(w) && !w.startsWith('@')).length, 0);
const definitions = cueTypesInForce(null);

const check = scanStoryCues(texts[0]!, definitions);
if (check.groups.length !== 1 || check.headings.length !== 1 || check.markers.length !== 4) throw new Error('the generated cards do not hold their cues');

const card = (id: string, text: string, linkId: string): Card => ({ id, text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, linkId });
const boardOf = (prefix: string, count: number): Board[] => [
  {
    id: `${prefix}b`,
    name: prefix,
    settings: createDefaultBoardSettings(),
    columns: [{ id: `${prefix}c`, name: 'C', isArchive: false, tint: null, items: Array.from({ length: count }, (_, i) => card(`${prefix}${i}`, `# ${prefix} ${i}\n${words(12)}`, `mk-${prefix}${i}`)) }],
  },
];
const half = CARDS / 2;
const here = boardOf('h', half);
const there = boardOf('t', half);
const loader: CrossFileLoader = { boards: (path) => (path === '/docs/other.md' ? there : 'failed') };
const targets = Array.from({ length: CARDS }, (_, i) => (i % 2 === 0 ? `#^mk-h${i / 2}` : `other.md#^mk-t${(i - 1) / 2}`));
const byLinkId = new Map<string, Card>();
for (const b of [...here, ...there]) for (const c of b.columns[0]!.items) byLinkId.set(c.linkId!, c);
const ids = targets.map((t) => t.slice(t.indexOf('^') + 1));
const resolved = targets.map((t) => resolveReference(t, 'card', { boards: here, documentPath: '/docs/novel.md', loader }));
if (resolved.some((r) => r.kind !== 'card')) throw new Error('an instance did not resolve');

const samples = new Samples();
function measured<R>(name: string, pair: [string, string], label: string, run: () => R) {
  return samples.measure(name, run, timing, () => samples.reportPair(pair, label));
}

const scanLabel = `story cues of ${CARDS} cards, ${totalWords} words`;
const scanPair: [string, string] = ['parse', 'scan'];
describe(scanLabel, () => {
  bench('baseline: mdast-util-from-markdown', ...measured('parse', scanPair, scanLabel, () => {
    for (const text of texts) fromMarkdown(text);
  }));
  bench('scanStoryCues and the counting text', ...measured('scan', scanPair, scanLabel, () => {
    for (const text of texts) countingText(text, scanStoryCues(text, definitions));
  }));
});

const refLabel = `${CARDS} instance embeds, half in another cached document`;
const refPair: [string, string] = ['lookup', 'resolve'];
describe(refLabel, () => {
  bench('baseline: map lookup of the link ids', ...measured('lookup', refPair, refLabel, () => {
    let n = 0;
    for (const id of ids) if (byLinkId.get(id)) n++;
    if (n !== CARDS) throw new Error('lookup');
  }));
  bench('resolveReference', ...measured('resolve', refPair, refLabel, () => {
    for (const target of targets) resolveReference(target, 'card', { boards: here, documentPath: '/docs/novel.md', loader });
  }));
});
