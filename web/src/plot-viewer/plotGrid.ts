/** The grid and label step for an axis: the smallest of 1, 2 or 5 times a power of ten that
 * keeps labels at least `minGap` pixels apart (a narrow card must not crowd its numbers) and
 * the grid at about ten lines. */
export function gridStep(span: number, pixels: number, minGap = 32): number {
  if (!(span > 0) || !(pixels > 0)) return 1;
  const least = Math.max(span / Math.max(1, Math.floor(pixels / minGap)), span / 10);
  const power = 10 ** Math.floor(Math.log10(least));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= least * (1 - 1e-9)) ?? 10 * power;
  return Number(step.toPrecision(12));
}
