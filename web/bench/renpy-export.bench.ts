import { bench, describe } from 'vitest';
import { exportRenpyFiles } from '../src/story-export/renpyExport';
import { doc, generated, timing } from './largeStory';
import { Samples } from './samples';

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

const samples = new Samples();
function report(): void {
  samples.once('report', ['bare', 'renpy'], () => {
    const base = samples.median('bare');
    console.log(
      `renpy export bench (${generated.cards} cards, ${generated.words} words): ` +
        `bare string build ${base.toFixed(2)} ms; exportRenpyFiles ${samples.median('renpy').toFixed(2)} ms, ratio ${(samples.median('renpy') / base).toFixed(2)}`,
    );
  });
}
function measured(name: string, run: () => void) {
  return samples.measure(name, run, timing, report);
}

describe(`Ren'Py export of ${generated.cards} cards, ${generated.words} words`, () => {
  bench('baseline: bare string build of the cards\' text', ...measured('bare', () => void bareScript()));
  bench('exportRenpyFiles', ...measured('renpy', () => void exportRenpyFiles(doc)));
});
