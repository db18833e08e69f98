import { unified } from 'unified';
import remarkParse from 'remark-parse';
import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, createDefaultDocumentSettings, DEFAULT_READ_VIEW_OPTIONS, type Board } from '../src/document';
import { buildDocxExportDocument } from '../src/export/docxBuilder';

// BENCH_SMOKE keeps the smoke run of the test command short; scripts/bench runs it in full.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
// One round of the full document takes seconds: a few rounds give a steady ratio.
const options = smoke ? { time: 20, warmupTime: 0, iterations: 1 } : { time: 0, warmupTime: 0, warmupIterations: 1, iterations: 3 };
const WORDS = smoke ? 2000 : 200_000;

// A manuscript of cards of about 250 words: headings, prose with emphasis and links, lists,
// a task list, a quote and now and then a table.
const WORD_LIST = ['harbour', 'keeper', 'lantern', 'tide', 'gull', 'rope', 'quay', 'mist', 'salt', 'anchor', 'night', 'dawn'];
let drawn = 0;
const words = (n: number) => Array.from({ length: n }, () => WORD_LIST[drawn++ % WORD_LIST.length]!).join(' ');
function cardText(i: number): string {
  const parts = [
    `# Scene ${i}`,
    `${words(40)} **${words(3)}** ${words(30)} *${words(2)}* [${words(2)}](https://example.org/${i}).\n${words(40)}`,
    `- ${words(8)}\n  - ${words(8)}\n- [x] ${words(6)}`,
    `> ${words(30)}`,
    `${words(50)} \`${words(1)}\` ${words(20)}`,
  ];
  if (i % 5 === 0) parts.push(`| ${words(1)} | ${words(1)} |\n| --- | --- |\n| ${words(2)} | ${words(2)} |`);
  return parts.join('\n\n');
}

const texts: string[] = [];
for (let i = 0; drawn < WORDS; i++) texts.push(cardText(i));
const perColumn = 50;
const board: Board = {
  id: 'b',
  name: 'Manuscript',
  settings: createDefaultBoardSettings(),
  columns: Array.from({ length: Math.ceil(texts.length / perColumn) }, (_, c) => ({
    id: `c${c}`,
    name: `Chapter ${c + 1}`,
    isArchive: false,
    tint: null,
    items: texts.slice(c * perColumn, (c + 1) * perColumn).map((text, i) => ({ id: `k${c}-${i}`, text, important: 0, dueDate: null, tags: [], kind: 'card' as const, groupId: null })),
  })),
};
const settings = createDefaultDocumentSettings();
const parser = unified().use(remarkParse);

// The bare parse of the same texts is the baseline; the ratio is what building the Word record
// (GFM and math parsing, segmenting, runs and blocks) costs over it.
describe(`the Word export record of ${WORDS} words in ${texts.length} cards`, () => {
  bench('baseline: remark parse', () => {
    for (const text of texts) parser.parse(text);
  }, options);
  bench('DOCX builder', async () => {
    await buildDocxExportDocument({ boards: [{ board, sourceDocumentPath: '/w/Manuscript.md' }], options: DEFAULT_READ_VIEW_OPTIONS, documentPath: '/w/Manuscript.md', settings });
  }, options);
});
