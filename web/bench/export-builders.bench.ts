import rehypeStringify from 'rehype-stringify';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';
import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, createDefaultDocumentSettings, DEFAULT_READ_VIEW_OPTIONS, type Board, type Card } from '../src/document';
import { buildDocumentMarkdown, buildDocumentPlainText, buildExportHtml } from '../src/export/builders';
import { Samples } from './samples';

// The Markdown, plain-text and HTML exports of a 5,000-card document, each against a bare
// remark-parse and rehype-stringify render of the same card texts in the same run.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const CARDS = smoke ? 50 : 5000;
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 5, warmupTime: 0, warmupIterations: 1 };

const text = (i: number) =>
  `## Scene ${i}\n\nAnna walks into the *quiet* room and sees a [letter](https://example.com/${i}).\n\n- one\n- two\n\nA note.[^n${i}]\n\n[^n${i}]: Seen on page ${i}.`;
const card = (i: number): Card => ({ id: `c${i}`, text: text(i), important: i % 4, dueDate: null, tags: i % 3 === 0 ? ['act'] : [], kind: 'card', groupId: null });
const boards: Board[] = Array.from({ length: 5 }, (_, b) => ({
  id: `b${b}`,
  name: `Board ${b + 1}`,
  settings: createDefaultBoardSettings(),
  columns: Array.from({ length: 10 }, (_, c) => ({
    id: `b${b}c${c}`,
    name: `Column ${c + 1}`,
    isArchive: false,
    tint: null,
    items: Array.from({ length: CARDS / 50 }, (_, k) => card(b * 1000 + c * 100 + k)),
  })),
}));
const texts = boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.text)));
const settings = createDefaultDocumentSettings();
const options = DEFAULT_READ_VIEW_OPTIONS;
const bare = unified().use(remarkParse).use(remarkRehype).use(rehypeStringify);
const noMermaid = async () => ({ ok: false as const, error: 'none' });

const samples = new Samples();
function measured(name: string, pair: [string, string], label: string, run: () => unknown) {
  return samples.measure(name, run, timing, () => samples.reportPair(pair, label));
}

let sink = 0;
const baseline = () => {
  for (const t of texts) sink ^= String(bare.processSync(t)).length;
};
for (const [format, build] of [
  ['Markdown', () => (sink ^= buildDocumentMarkdown(boards, options, settings.dateTimeFormat, '/w/Novel.md', 'obsidian', 'filename', settings).length)],
  ['plain text', () => (sink ^= buildDocumentPlainText(boards, options, settings.dateTimeFormat, '/w/Novel.md', 'filename', settings).length)],
  [
    'HTML',
    async () => {
      const html = await buildExportHtml(boards, options, settings.dateTimeFormat, '/w/Novel.md', 'full', settings, { cssFileName: 'x.css', exportDate: '2026-01-01', renderMermaid: noMermaid });
      sink ^= html.length;
    },
  ],
] as const) {
  const label = `${format} export of ${CARDS} cards`;
  const pair: [string, string] = [`bare-${format}`, format];
  describe(label, () => {
    bench('baseline: remark-parse + rehype-stringify of the card texts', ...measured(pair[0], pair, label, baseline));
    bench(`the ${format} builder`, ...measured(pair[1], pair, label, build));
  });
}

if (sink === 0.5) console.log(sink);
