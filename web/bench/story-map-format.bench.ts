import { bench, describe } from 'vitest';
import { encodeLayout } from '../src/story-map/model/encode';
import { readSidecar } from '../src/story-map/model/read';
import { randomLayout } from '../src/story-map/testing/layouts';
import { Samples } from './samples';

// The side file's writer and reader on a 5,000-node map against the bare JSON work of the same
// layout, each pair measured in the same run and printed as a ratio. BENCH_SMOKE keeps the smoke
// run short.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const timing = smoke ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 } : { time: 1500, iterations: 20, warmupTime: 300, warmupIterations: 3 };

const samples = new Samples();
function measured(group: string, name: string, run: () => void, pair: [string, string]) {
  return samples.measure(`${group}:${name}`, run, timing, () => {
    if (name === pair[1]) samples.reportBaseline(group, pair);
  });
}

const layout = randomLayout(smoke ? 500 : 5000, 11);
const text = encodeLayout(layout);
const plain = JSON.stringify(layout);

{
  const group = 'story-map encode';
  const pair: [string, string] = ['JSON.stringify', 'encodeLayout'];
  describe(group, () => {
    bench('baseline: JSON.stringify of the layout', ...measured(group, pair[0], () => void JSON.stringify(layout), pair));
    bench('encodeLayout', ...measured(group, pair[1], () => void encodeLayout(layout), pair));
  });
}

{
  const group = 'story-map read';
  const pair: [string, string] = ['JSON.parse', 'readSidecar'];
  describe(group, () => {
    bench('baseline: JSON.parse of the layout', ...measured(group, pair[0], () => void JSON.parse(plain), pair));
    bench('readSidecar', ...measured(group, pair[1], () => void readSidecar(text), pair));
  });
}
