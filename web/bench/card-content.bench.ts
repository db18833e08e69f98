import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { unified } from 'unified';
import remarkParse from 'remark-parse';
import { bench, describe } from 'vitest';
import { CardContent } from '../src/card-content';
import { initTranslations } from '../src/i18n';

initTranslations('en');

// BENCH_SMOKE keeps the smoke run of the test command short; scripts/bench runs it in full.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const options = smoke ? { time: 20, warmupTime: 0, iterations: 1 } : { time: 2000 };
const CARDS = smoke ? 20 : 5000;

const SAMPLES = [
  '# Scene {#s}\n\nShe said **no** and *left*. The ==key== was H~2~O, x^2^.\n\n- [x] draft\n- [ ] revise',
  'Term\n: what it means\n\nA [link](https://example.org) and `code` and ~~gone~~.',
  '| a | b |\n|---|---|\n| 1 | 2 |\n\nFootnote[^1].\n\n[^1]: the note',
  'Math $e^{i\\pi} + 1 = 0$ and a <mark>marked</mark> <u>word</u>.\n\n> quoted\n> text',
  '## Plan\n\n1. one\n2. two\n\nInline value {{ #^mk-abc.title }} and an image ![[cover.png|200]].',
];
const texts = Array.from({ length: CARDS }, (_, i) => `${SAMPLES[i % SAMPLES.length]}\n\nCard ${i}.`);
const parser = unified().use(remarkParse);

// The bare parse of the same texts is the baseline; the ratio shows what the card pipeline adds.
// Cards drawn again with a text they showed before reuse what was made for it, as the board's do.
describe(`${CARDS} cards of mixed Markdown`, () => {
  bench('baseline: remark parse', () => {
    for (const text of texts) parser.parse(text);
  }, options);
  bench('card content render', () => {
    for (const text of texts) renderToStaticMarkup(createElement(CardContent, { text, options: { syntax: 'markdown' } }));
  }, options);
});

// Texts never drawn before (a new number in each round): the whole pipeline runs for every card.
let round = 0;
const fresh = () => {
  round += 1;
  return texts.map((text) => `${text} ${round}`);
};
describe(`${CARDS} cards of mixed Markdown, each drawn for the first time`, () => {
  bench('baseline: remark parse', () => {
    for (const text of fresh()) parser.parse(text);
  }, options);
  bench('card content render', () => {
    for (const text of fresh()) renderToStaticMarkup(createElement(CardContent, { text, options: { syntax: 'markdown' } }));
  }, options);
});
