import { bench, describe } from 'vitest';
import { countDocument } from '../src/counts';
import { clearCountCache } from '../src/counts/countText';
import type { Board, Card } from '../src/document';
import { createDefaultBoardSettings } from '../src/document/boardSettingsModel';
import { Samples } from './samples';
import { sequence } from './random';

// Counting a 200,000-word document against a bare white-space split of the same texts, cold (the
// count cache emptied before each pass) and warm, in 2,000 cards (which the cache holds) and in
// 6,000 (which it does not). Each pair runs in the same pass and is printed as a ratio.
// BENCH_SMOKE keeps the smoke run short.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const timing = smoke ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 } : { time: 2000, iterations: 8, warmupTime: 200, warmupIterations: 1 };
const TOTAL_WORDS = smoke ? 2_000 : 200_000;

const WORDS = ['Anna', 'walks', 'into', 'the', '**quiet**', 'room', 'and', 'sees', 'a', '[letter](notes.md)', 'on', 'table', 'Straße', '_garden_', 'night', 'rain', "don't", 'café', 'stop-motion', 'lantern'];

function documentOf(cards: number): { boards: Board[]; texts: string[] } {
  const next = sequence(11);
  const perCard = Math.round(TOTAL_WORDS / cards);
  const texts = Array.from({ length: cards }, (_, i) => `## Scene ${i}\n` + Array.from({ length: perCard }, () => WORDS[Math.floor(next() * WORDS.length)]).join(' '));
  const perColumn = 50;
  const columns = Array.from({ length: Math.ceil(cards / perColumn) }, (_, c) => ({
    id: `col-${c}`,
    name: `Column ${c}`,
    isArchive: false,
    tint: null,
    items: texts.slice(c * perColumn, (c + 1) * perColumn).map((text, i): Card => ({ id: `c-${c}-${i}`, text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null })),
  }));
  return { boards: [{ id: 'b', name: 'Novel', settings: createDefaultBoardSettings(), columns }], texts };
}

const samples = new Samples();

function measured(group: string, name: string, run: () => void, before?: () => void, report?: string) {
  const key = `${group}:${name}`;
  const after = () => {
    if (!report) return;
    const base = samples.median(`${group}:${report}`);
    console.log(`${group}: baseline ${base.toFixed(2)} ms, ${name} ${samples.median(key).toFixed(2)} ms, ratio ${(samples.median(key) / base).toFixed(2)}`);
  };
  return samples.measure(key, run, timing, after, before);
}

for (const cards of smoke ? [200, 600] : [2_000, 6_000]) {
  const { boards, texts } = documentOf(cards);
  const group = `countDocument of ${TOTAL_WORDS} words in ${cards} cards`;
  const split = 'white-space split';
  describe(group, () => {
    bench(`baseline: ${split}`, ...measured(group, split, () => {
      let n = 0;
      for (const text of texts) n += text.split(/\s+/).filter(Boolean).length;
      if (n < 0) throw new Error('unreachable');
    }));
    bench('countDocument, cache emptied first', ...measured(group, 'cold', () => void countDocument(boards, {}), clearCountCache, split));
    bench('countDocument, cache kept', ...measured(group, 'warm', () => void countDocument(boards, {}), undefined, split));
  });
}
