import { bench, describe } from 'vitest';
import { exportRenpyFiles } from '../src/story-export/renpyExport';
import { doc, generated, timing } from './largeStory';

// The Ren'Py export of a large story against a bare string build of the same cards'
// text (each line quoted and joined, what writing a script costs at least), measured
// in the same run and printed as a ratio. BENCH_SMOKE keeps the smoke run short.

function bareScript(): string {
  const lines: string[] = [];
  for (const node of doc.nodes) {
    lines.push(`label ${node.id}:`);
    for (const block of node.content) if ('text' in block) lines.push(`    "${block.text}"`);
  }
  return lines.join('\n');
}

const samples = new Map<string, number[]>();
let reported = false;
function median(name: string): number {
  const sorted = [...(samples.get(name) ?? [])].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}
function report(): void {
  if (reported || !['bare', 'renpy'].every((name) => (samples.get(name)?.length ?? 0) > 0)) return;
  reported = true;
  const base = median('bare');
  console.log(
    `renpy export bench (${generated.cards} cards, ${generated.words} words): ` +
      `bare string build ${base.toFixed(2)} ms; exportRenpyFiles ${median('renpy').toFixed(2)} ms, ratio ${(median('renpy') / base).toFixed(2)}`,
  );
}
function measured(name: string, run: () => void): [() => void, object] {
  const fn = () => {
    const start = performance.now();
    run();
    samples.get(name)?.push(performance.now() - start);
  };
  return [
    fn,
    {
      ...timing,
      setup: (_t: unknown, mode: 'warmup' | 'run') => {
        if (mode === 'run') samples.set(name, []);
      },
      teardown: (_t: unknown, mode: 'warmup' | 'run') => {
        if (mode === 'run') report();
      },
    },
  ];
}

describe(`Ren'Py export of ${generated.cards} cards, ${generated.words} words`, () => {
  bench('baseline: bare string build of the cards\' text', ...measured('bare', () => void bareScript()));
  bench('exportRenpyFiles', ...measured('renpy', () => void exportRenpyFiles(doc)));
});
