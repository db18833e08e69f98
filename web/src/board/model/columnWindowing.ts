// Windowed rendering of the row of columns: only the columns within the visible width of the
// columns area and a margin either side are drawn; spacers as wide as the rest stand for them.

export const COLUMN_WINDOW_OVERSCAN_PX = 600;

export interface ColumnWindowInput {
  /** Each column's width in pixels, in row order. */
  widths: readonly number[];
  gap: number;
  /** Horizontal space before the first column (the area's left padding). */
  offset: number;
  scrollLeft: number;
  viewportWidth: number;
  /** Columns drawn wherever they are: the focused one, the one being dragged. */
  keep: ReadonlyArray<number | null | undefined>;
  overscan?: number;
}

export type ColumnRun = { kind: 'column'; index: number } | { kind: 'spacer'; width: number; from: number; to: number };

/** The columns to draw, in row order, with a spacer for each run of columns left out. A spacer
 * for n columns is as wide as they are with the n - 1 gaps between them; the gaps either side of
 * it stay the row's own. */
export function columnRuns(input: ColumnWindowInput): ColumnRun[] {
  const { widths, gap } = input;
  const count = widths.length;
  const overscan = input.overscan ?? COLUMN_WINDOW_OVERSCAN_PX;
  const left = input.scrollLeft - overscan;
  const right = input.scrollLeft + input.viewportWidth + overscan;
  const drawn = new Array<boolean>(count).fill(false);
  let x = input.offset;
  for (let i = 0; i < count; i++) {
    const w = widths[i]!;
    if (x + w >= left && x <= right) drawn[i] = true;
    x += w + gap;
  }
  for (const index of input.keep) if (index !== null && index !== undefined && index >= 0 && index < count) drawn[index] = true;
  const runs: ColumnRun[] = [];
  let i = 0;
  while (i < count) {
    if (drawn[i]) {
      runs.push({ kind: 'column', index: i });
      i++;
      continue;
    }
    const from = i;
    let width = 0;
    while (i < count && !drawn[i]) {
      width += widths[i]! + (i > from ? gap : 0);
      i++;
    }
    runs.push({ kind: 'spacer', width, from, to: i });
  }
  return runs;
}
