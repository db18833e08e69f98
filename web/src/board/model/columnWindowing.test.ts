import { describe, expect, it } from 'vitest';
import { columnRuns, type ColumnRun } from './columnWindowing';

const drawn = (runs: ColumnRun[]) => runs.flatMap((r) => (r.kind === 'column' ? [r.index] : []));

describe('windowed columns', () => {
  const base = { gap: 10, offset: 0, overscan: 0 };

  it('draws the columns in view and stands spacers of their width and gaps for the rest', () => {
    // Columns of 100 px with 10 px gaps: the view 230..450 covers columns 2 to 4.
    const runs = columnRuns({ ...base, widths: Array(8).fill(100), scrollLeft: 230, viewportWidth: 220, keep: [] });
    expect(runs).toEqual([
      { kind: 'spacer', width: 210, from: 0, to: 2 },
      { kind: 'column', index: 2 },
      { kind: 'column', index: 3 },
      { kind: 'column', index: 4 },
      { kind: 'spacer', width: 320, from: 5, to: 8 },
    ]);
    // The row keeps its length: spacers and columns with the gaps between them.
    const total = runs.reduce((w, r) => w + (r.kind === 'spacer' ? r.width : 100), 0) + (runs.length - 1) * 10;
    expect(total).toBe(8 * 100 + 7 * 10);
  });

  it('keeps a focused column far out of view, and columns within the margin', () => {
    const runs = columnRuns({ ...base, overscan: 120, widths: Array(10).fill(100), scrollLeft: 0, viewportWidth: 200, keep: [9, null] });
    expect(drawn(runs)).toEqual([0, 1, 2, 9]);
  });

  it('uses each column own width', () => {
    const runs = columnRuns({ ...base, widths: [500, 72, 72, 960], scrollLeft: 600, viewportWidth: 100, keep: [] });
    expect(drawn(runs)).toEqual([2, 3]);
    expect(runs[0]).toEqual({ kind: 'spacer', width: 582, from: 0, to: 2 });
  });

  it('a hundred thousand columns draw only those in view', () => {
    const widths = Array(100_000).fill(288);
    const runs = columnRuns({ ...base, overscan: 600, widths, scrollLeft: 288 * 50_000, viewportWidth: 1400, keep: [0] });
    expect(drawn(runs).length).toBeLessThan(15);
    expect(runs.length).toBeLessThan(20);
  });
});
