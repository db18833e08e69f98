// The sample recorder the interface benchmarks share: each bench times its runs into named
// samples, kept only for the measured run (not the warm-up), and a figure is printed once the
// samples it compares are all there.

export type BenchOptions = Record<string, unknown>;

export class Samples {
  private readonly samples = new Map<string, number[]>();
  private readonly reported = new Set<string>();

  median(name: string): number {
    const sorted = [...(this.samples.get(name) ?? [])].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
  }

  has(name: string): boolean {
    return (this.samples.get(name)?.length ?? 0) > 0;
  }

  /**
   * The bench function and its options: each call of `run` is timed into `name` (awaited when it
   * answers a promise), `before` runs untimed ahead of each call, and `after` runs when the
   * measured run of this bench ends.
   */
  measure<R>(
    name: string,
    run: () => R,
    timing: BenchOptions,
    after?: () => void,
    before?: () => void,
  ): [() => R extends Promise<unknown> ? Promise<void> : void, BenchOptions] {
    const fn = () => {
      before?.();
      const start = performance.now();
      const result = run();
      const record = () => void this.samples.get(name)?.push(performance.now() - start);
      if (result instanceof Promise) return result.then(record);
      record();
      return undefined;
    };
    return [
      fn as () => R extends Promise<unknown> ? Promise<void> : void,
      {
        ...timing,
        setup: (_t: unknown, mode: string) => {
          if (mode === 'run') this.samples.set(name, []);
        },
        teardown: (_t: unknown, mode: string) => {
          if (mode === 'run') after?.();
        },
      },
    ];
  }

  /** Calls `print` the first time every one of `names` has samples, and never again for `key`. */
  once(key: string, names: readonly string[], print: () => void): void {
    if (this.reported.has(key) || !names.every((name) => this.has(name))) return;
    this.reported.add(key);
    print();
  }

  /** "label: base B ms; measured M ms, ratio R", once for the pair. */
  reportPair(pair: readonly [string, string], label: string): void {
    this.once(pair.join('/'), pair, () => {
      const [base, measured] = pair.map((name) => this.median(name)) as [number, number];
      console.log(`${label}: ${pair[0]} ${base.toFixed(2)} ms; ${pair[1]} ${measured.toFixed(2)} ms, ratio ${(measured / base).toFixed(2)}`);
    });
  }

  /** "group: baseline B ms, tool T ms, ratio R" for samples named `group:name`. */
  reportBaseline(group: string, pair: readonly [string, string]): void {
    const [base, tool] = pair.map((name) => `${group}:${name}`) as [string, string];
    if (!this.has(base) || !this.has(tool)) return;
    const b = this.median(base);
    const m = this.median(tool);
    console.log(`${group}: baseline ${b.toFixed(2)} ms, ${pair[1]} ${m.toFixed(2)} ms, ratio ${(m / b).toFixed(2)}`);
  }
}
