// The card text the token reader works on: comments masked and normalisation applied, with a
// way back to the source characters (comments restored) and their offsets.
import type { TextEdit } from './cardNormalize';

interface Segment {
  start: number;
  end: number;
  /** Where the segment comes from in the source; an inserted segment points at its edit. */
  sourceStart: number;
  copied: boolean;
}

export class WorkingText {
  readonly text: string;
  private readonly segments: Segment[];
  /** True when normalisation changed nothing, so working offsets are source offsets. */
  private readonly identity: boolean;

  constructor(
    private readonly source: string,
    masked: string,
    edits: readonly TextEdit[],
  ) {
    if (edits.length === 0) {
      this.text = masked;
      this.segments = [{ start: 0, end: masked.length, sourceStart: 0, copied: true }];
      this.identity = true;
      return;
    }
    const parts: string[] = [];
    const segments: Segment[] = [];
    let pos = 0;
    let length = 0;
    const push = (part: string, sourceStart: number, copied: boolean) => {
      if (part === '') return;
      segments.push({ start: length, end: length + part.length, sourceStart, copied });
      parts.push(part);
      length += part.length;
    };
    for (const edit of edits) {
      push(masked.slice(pos, edit.start), pos, true);
      push(edit.text, edit.start, false);
      pos = edit.end;
    }
    push(masked.slice(pos), pos, true);
    this.text = parts.join('');
    this.segments = segments;
    this.identity = false;
  }

  /** The text of `[start, end)` with every copied character taken from the source. */
  restore(start: number, end: number): string {
    if (this.identity) return this.source.slice(start, end);
    let out = '';
    for (const seg of this.segments) {
      if (seg.end <= start) continue;
      if (seg.start >= end) break;
      const a = Math.max(start, seg.start);
      const b = Math.min(end, seg.end);
      out += seg.copied
        ? this.source.slice(seg.sourceStart + (a - seg.start), seg.sourceStart + (b - seg.start))
        : this.text.slice(a, b);
    }
    return out;
  }

  /** Appends the source offset of every character of `[start, end)`. */
  appendOffsets(start: number, end: number, out: number[]): void {
    for (const seg of this.segments) {
      if (seg.end <= start) continue;
      if (seg.start >= end) break;
      const a = Math.max(start, seg.start);
      const b = Math.min(end, seg.end);
      for (let i = a; i < b; i++) out.push(seg.copied ? seg.sourceStart + (i - seg.start) : seg.sourceStart);
    }
  }
}
