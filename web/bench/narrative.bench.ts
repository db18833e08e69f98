import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, type Board, type Card } from '../src/document';
import { analyzeNarrative } from '../src/story';
import { Samples } from './samples';
import { sequence } from './random';

// The narrative analysis of a large interactive document against a structuredClone of the same
// boards (what handing them to the worker costs at least), measured in the same run and
// printed as a ratio. BENCH_SMOKE keeps the smoke run short.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const size = smoke ? { boards: 2, columns: 2, cards: 5, words: 20 } : { boards: 5, columns: 6, cards: 100, words: 67 };
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 10, warmupTime: 0, warmupIterations: 2 };

const WORDS = ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'on', 'table', 'rain', 'door', 'café'];

function generate(): { boards: Board[]; cards: number; words: number } {
  const next = sequence(7);
  const pick = () => WORDS[Math.floor(next() * WORDS.length)]!;
  let cards = 0;
  let words = 0;
  const boards: Board[] = [];
  for (let b = 0; b < size.boards; b++) {
    const columns = [];
    for (let c = 0; c < size.columns; c++) {
      const items: Card[] = [];
      for (let i = 0; i < size.cards; i++) {
        const n = cards++;
        const lines = [
          Array.from({ length: Math.floor(size.words / 3) }, pick).join(' '),
          `Anna: ${Array.from({ length: Math.floor(size.words / 3) }, pick).join(' ')}`,
          `${Array.from({ length: size.words - 2 * Math.floor(size.words / 3) }, pick).join(' ')} // a note`,
        ];
        words += size.words + 1;
        const tags = ['story', `id/s${n}`, `route/r${b}`];
        if (n === 0) tags.push('story/start', 'vn/character/anna/Anna', 'vn/var/gold/0');
        if (i % 10 === 0) tags.push('vn/scene/bg_room', 'vn/show/anna/happy/left', 'vn/play/music/theme.ogg');
        if (i % 7 === 3) tags.push('vn/set/gold += 1');
        if (i % 25 === 5) tags.push('type/choice', `choice/a/s${n + 1}/Go on`, `choice/b/s${n + 2}/Skip ahead`);
        if (i === size.cards - 1 && c === size.columns - 1) tags.push('type/ending');
        items.push({ id: `k${n}`, text: lines.join('\n'), important: 0, dueDate: null, tags, kind: 'card', groupId: null });
      }
      columns.push({ id: `c${b}-${c}`, name: `Column ${c + 1}`, isArchive: false, items, tint: null });
    }
    boards.push({ id: `b${b}`, name: `Board ${b + 1}`, settings: createDefaultBoardSettings(), columns });
  }
  return { boards, cards, words };
}

const generated = generate();
const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };
const first = analyzeNarrative(generated.boards, 0, settings);
if (first.doc.nodes.length !== generated.cards) throw new Error(`analysed ${first.doc.nodes.length} of ${generated.cards} cards`);

const samples = new Samples();
function report(): void {
  samples.once('report', ['clone', 'analyse'], () => {
    const base = samples.median('clone');
    console.log(
      `narrative bench (${generated.cards} cards, ${generated.words} words, ${size.boards} boards): ` +
        `structuredClone ${base.toFixed(2)} ms; analyzeNarrative ${samples.median('analyse').toFixed(2)} ms, ratio ${(samples.median('analyse') / base).toFixed(2)}`,
    );
  });
}
function measured(name: string, run: () => void) {
  return samples.measure(name, run, timing, report);
}

describe(`narrative analysis of ${generated.cards} cards, ${generated.words} words`, () => {
  bench('baseline: structuredClone of the boards', ...measured('clone', () => void structuredClone(generated.boards)));
  bench('analyzeNarrative', ...measured('analyse', () => void analyzeNarrative(generated.boards, 0, settings)));
});
