// The line diff shown in every review of an AI change.
export type LineDiffOp = 'same' | 'removed' | 'added';

export interface LineDiffEntry {
  op: LineDiffOp;
  text: string;
}

/** Above this many cells of the table the diff is not computed line by line. */
export const LINE_DIFF_CELL_LIMIT = 1_000_000;

export function lineDiff(oldText: string, newText: string): LineDiffEntry[] {
  const a = oldText.split('\n');
  const b = newText.split('\n');
  if (a.length * b.length > LINE_DIFF_CELL_LIMIT) {
    if (oldText === newText) return a.map((text) => ({ op: 'same', text }));
    return [...a.map((text) => ({ op: 'removed' as const, text })), ...b.map((text) => ({ op: 'added' as const, text }))];
  }
  const width = b.length + 1;
  // lcs[i * width + j]: length of the longest common subsequence of a[i..] and b[j..].
  const lcs = new Uint32Array((a.length + 1) * width);
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      lcs[i * width + j] =
        a[i] === b[j] ? lcs[(i + 1) * width + j + 1]! + 1 : Math.max(lcs[(i + 1) * width + j]!, lcs[i * width + j + 1]!);
    }
  }
  const out: LineDiffEntry[] = [];
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) {
    if (a[i] === b[j]) {
      out.push({ op: 'same', text: a[i]! });
      i++;
      j++;
    } else if (lcs[(i + 1) * width + j]! >= lcs[i * width + j + 1]!) {
      out.push({ op: 'removed', text: a[i++]! });
    } else {
      out.push({ op: 'added', text: b[j++]! });
    }
  }
  while (i < a.length) out.push({ op: 'removed', text: a[i++]! });
  while (j < b.length) out.push({ op: 'added', text: b[j++]! });
  return out;
}

export const hasChanges = (entries: readonly LineDiffEntry[]): boolean => entries.some((e) => e.op !== 'same');

export function diffLinePrefix(op: LineDiffOp): string {
  return op === 'added' ? '+ ' : op === 'removed' ? '- ' : '  ';
}
