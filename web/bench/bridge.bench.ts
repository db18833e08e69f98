import { bench, describe } from 'vitest';
import { invoke } from '../src/bridge';
import { installFakeBridge } from '../src/test/fakeBridge';

// BENCH_SMOKE keeps the smoke run of the test command short; scripts/bench runs it in full.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const options = env?.BENCH_SMOKE ? { time: 20, warmupTime: 0, iterations: 10 } : {};

const fake = installFakeBridge({ record: false });
fake.answer('get_play_code_expanded', () => true);

describe('invoke round trip through the fake transport', () => {
  bench('baseline: Promise.resolve', async () => {
    await Promise.resolve(true);
  }, options);
  bench('invoke', async () => {
    await invoke('get_play_code_expanded', {});
  }, options);
});
