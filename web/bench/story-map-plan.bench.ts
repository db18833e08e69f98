import { bench, describe } from 'vitest';
import { parseBoardDocument } from '../src/document';
import { initTranslations } from '../src/i18n';
import { planChanges } from '../src/story-map/arrange';
import { restoreLayout } from '../src/story-map/model/restore';
import { Samples } from './samples';

// The plan of a drop of 50 cards into another column of a 5,000-card document (200 columns of 25)
// against one bare walk of the document that notes where each card stands, measured in the same
// run and printed as a ratio. BENCH_SMOKE keeps the smoke run short.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const timing = smoke ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 } : { time: 1500, iterations: 20, warmupTime: 300, warmupIterations: 3 };
initTranslations('en');

const columns = smoke ? 20 : 200;
const lines = ['# Saga', ''];
for (let c = 0; c < columns; c++) {
  lines.push(`## Chapter ${c + 1}`, '');
  for (let k = 0; k < 25; k++) lines.push(`* Scene ${c + 1}.${k + 1}`);
  lines.push('');
}
const doc = parseBoardDocument(lines.join('\n'));
const layout = restoreLayout(doc.boards, null);
const [first, second, target] = doc.boards[0]!.columns;
const movedIds = [...first!.items, ...second!.items].map((i) => i.id);
const nodes = { ...layout.nodes };
movedIds.forEach((id, n) => {
  nodes[id] = { ...nodes[id]!, parentId: target!.id, y: 10_000 + n * 200 };
});
const moved = { ...layout, nodes };

const samples = new Samples();
const group = 'story-map plan';
const pair: [string, string] = ['walk', 'planChanges'];
const measured = (name: string, run: () => void) =>
  samples.measure(`${group}:${name}`, run, timing, () => {
    if (name === pair[1]) samples.reportBaseline(group, pair);
  });

describe(group, () => {
  bench('baseline: one walk noting where each card stands', ...measured(pair[0], () => {
    const places = new Map<string, { b: number; c: number; i: number }>();
    doc.boards.forEach((board, b) => board.columns.forEach((column, c) => column.items.forEach((item, i) => places.set(item.id, { b, c, i }))));
  }));
  bench('planChanges: 50 cards dropped into another column', ...measured(pair[1], () => {
    const plan = planChanges(moved, doc);
    if (plan.actions.length !== movedIds.length) throw new Error(`planned ${plan.actions.length} actions`);
  }));
});
