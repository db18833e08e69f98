import remarkParse from 'remark-parse';
import { unified } from 'unified';
import { bench, describe } from 'vitest';
import { rewriteMarkdownReferences } from '../src/projects';
import { Samples } from './samples';

// Rewriting the references of a copied document against a bare remark parse of the same text,
// measured in the same run and printed as a ratio.
// BENCH_SMOKE keeps the smoke run of the test command short; scripts/bench runs it in full.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const timing = smoke ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 } : { time: 0, iterations: 7, warmupTime: 0, warmupIterations: 2 };
const size = smoke ? { words: 4000, references: 40 } : { words: 200_000, references: 2000 };

const WORDS = ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'Straße', 'café', 'storm', '“again”'];

function generate(): string {
  let state = 42;
  const next = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
  const out = ['---', 'language: en', '---', '', '# Board', '', '## Column', ''];
  const wordsPerReference = Math.floor(size.words / size.references);
  for (let r = 0; r < size.references; r++) {
    const words = Array.from({ length: wordsPerReference }, () => WORDS[Math.floor(next() * WORDS.length)]).join(' ');
    const reference =
      r % 3 === 0 ? `[chapter](Chapter%20${r % 7}.md#scene-${r})` : r % 3 === 1 ? `\n  ::#include/"Chapter ${r % 7}.md"\n ` : `{{Novel.md#part-${r}}}`;
    out.push(`* ${words} ${reference}`, '');
  }
  return out.join('\n');
}

const text = generate();
const documents: Record<string, string> = { '/books/Novel.md': '/books/Novel copy.md' };
for (let i = 0; i < 7; i++) documents[`/books/Chapter ${i}.md`] = `/books/Chapter ${i} copy.md`;
const parser = unified().use(remarkParse);
if (rewriteMarkdownReferences(text, '/books/Novel.md', '/books/Novel copy.md', documents) === text) throw new Error('nothing was rewritten');

const samples = new Samples();
function report(): void {
  samples.once('report', ['parse', 'rewrite'], () => {
    const base = samples.median('parse');
    console.log(
      `project rewrite bench (${size.words} words, ${size.references} references, ${text.length} characters): ` +
        `remark parse ${base.toFixed(2)} ms; rewriteMarkdownReferences ${samples.median('rewrite').toFixed(2)} ms, ratio ${(samples.median('rewrite') / base).toFixed(2)}`,
    );
  });
}
function measured(name: string, run: () => void) {
  return samples.measure(name, run, timing, report);
}

describe(`a document of ${size.words} words with ${size.references} references`, () => {
  bench('baseline: remark parse', ...measured('parse', () => void parser.parse(text)));
  bench('rewriteMarkdownReferences', ...measured('rewrite', () => void rewriteMarkdownReferences(text, '/books/Novel.md', '/books/Novel copy.md', documents)));
});
