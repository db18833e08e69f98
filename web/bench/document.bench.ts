import { compile, parse, postprocess, preprocess } from 'micromark';
import { bench, describe } from 'vitest';
import { parseBoardDocument, serializeBoardDocument } from '../src/document';
import { Samples } from './samples';
import { sequence } from './random';

// The whole-document reader and writer against a bare Markdown parse of the same text by the
// card pipeline's parser, measured in the same run and printed as ratios.
// BENCH_SMOKE keeps the smoke run of the test command short; scripts/bench runs it in full.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
// micromark needs seconds for the full text, so it gets a few samples; the document's own
// reader and writer get as many as two seconds allow.
const smokeTiming = { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 };
const baselineTiming = smoke ? smokeTiming : { time: 0, iterations: 3, warmupTime: 0, warmupIterations: 1 };
const documentTiming = smoke ? smokeTiming : { time: 2000, iterations: 10, warmupTime: 0, warmupIterations: 2 };

const size = smoke
  ? { boards: 2, columns: 2, cardsPerColumn: 3, wordsPerLine: [3, 3, 4] }
  : { boards: 20, columns: 5, cardsPerColumn: 50, wordsPerLine: [10, 13, 15] };
// Each card's second line ends in a two-word line comment.
const COMMENT_WORDS = 2;

const WORDS = ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'on', 'table', 'Straße', 'garden', 'night', 'rain', 'door', '“again”', 'café', 'storm'];

/** A fixed pseudo-random sequence, so every run measures the same text. */
function generateDocument(): { text: string; cards: number; words: number } {
  const next = sequence(42);
  const pick = () => WORDS[Math.floor(next() * WORDS.length)]!;
  const line = (count: number) => Array.from({ length: count }, pick).join(' ');
  const out = ['---', 'language: en', 'date_time: YYYY-MM-DDTHH:mm:ss', '---', ''];
  let cards = 0;
  let words = 0;
  for (let b = 0; b < size.boards; b++) {
    if (b > 0) out.push('');
    out.push(`# Board ${b + 1}`);
    for (let c = 0; c < size.columns; c++) {
      out.push('', `## Column ${c + 1}${c === 0 ? ' ::blue' : ''}`, '');
      for (let i = 0; i < size.cardsPerColumn; i++) {
        // Every tenth card heads a group of the next four; members sit four blanks deeper.
        const inGroup = i % 10 >= 1 && i % 10 <= 4;
        const bullet = inGroup ? '    * ' : '* ';
        const indent = inGroup ? '      ' : '  ';
        const [first, second, third] = size.wordsPerLine.map(line) as [string, string, string];
        out.push(`${bullet}${first}${i % 10 === 0 ? ' ::group' : ''}`, `${indent}${second} // note`, `${indent}${third}`);
        if (i % 3 === 0) out.push(`${indent}::!! ::2025-03-0${1 + (i % 9)} ::#people/anna ::#act-${c + 1}`);
        cards++;
        words += size.wordsPerLine.reduce((sum, n) => sum + n, COMMENT_WORDS);
      }
    }
  }
  out.push('');
  return { text: out.join('\n'), cards, words };
}

const generated = generateDocument();
const text = generated.text;
const document = parseBoardDocument(text);
const cardsRead = document.boards.reduce((sum, b) => sum + b.columns.reduce((n, c) => n + c.items.length, 0), 0);
// A generator that drifted from the format would measure some other document.
if (cardsRead !== generated.cards || document.boards.length !== size.boards) {
  throw new Error(`generated document reads as ${cardsRead} cards on ${document.boards.length} boards`);
}
// A bare parse: micromark's events for the text, without compiling them to HTML.
const markdownParse = () => postprocess(parse().document().write(preprocess()(text, undefined, true)));
// Under NODE_ENV other than production the package resolves to its slower development build.
const developmentBuild = compile.toString().includes('assert');

// Only the measured phase counts; warm-up samples are dropped when it starts.
const samples = new Samples();

function report(): void {
  samples.once('report', ['micromark', 'read', 'write'], () => {
    const base = samples.median('micromark');
    const ratio = (name: string) => (samples.median(name) / base).toFixed(2);
    console.log(
      `document bench (${generated.cards} cards, ${generated.words} words, ${text.length} characters): ` +
        `micromark parse ${base.toFixed(2)} ms${developmentBuild ? ' (development build)' : ''}; ` +
        `read ${samples.median('read').toFixed(2)} ms, ratio ${ratio('read')}; ` +
        `write ${samples.median('write').toFixed(2)} ms, ratio ${ratio('write')}`,
    );
  });
}

function measured(name: string, run: () => void, timing: object) {
  return samples.measure(name, run, timing as Record<string, unknown>, report);
}

describe(`document of ${generated.cards} cards, ${generated.words} words, ${size.boards} boards`, () => {
  bench('baseline: micromark parse', ...measured('micromark', markdownParse, baselineTiming));
  bench('parseBoardDocument', ...measured('read', () => void parseBoardDocument(text), documentTiming));
  bench('serializeBoardDocument', ...measured('write', () => void serializeBoardDocument(document.boards, document.settings), documentTiming));
});
