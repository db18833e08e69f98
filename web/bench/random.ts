// A seeded linear congruential sequence in [0, 1): the benchmarks' generated documents are the
// same on every run.
export function sequence(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}
