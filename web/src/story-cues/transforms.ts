// Texts derived from a scan: for counting, for showing inline cues, for part of a card, and for
// exports that leave the heading lines out.
import type { CueMarker, StoryCueScan, StoryGroup } from './types';

const blanks = (n: number) => ' '.repeat(Math.max(0, n));

/**
 * The text as counted: block markers become blanks of their length, an inline placeholder keeps
 * only its words between blanks. Every kept character stays at its offset.
 */
export function countingText(text: string, scan: StoryCueScan): string {
  if (scan.markers.length === 0) return text;
  let out = '';
  let last = 0;
  for (const marker of scan.markers) {
    out += text.slice(last, marker.start);
    if (marker.inline) {
      const words = marker.bodyStart;
      const wordsEnd = words + marker.text.length;
      out += blanks(words - marker.start) + text.slice(words, wordsEnd) + blanks(marker.end - wordsEnd);
    } else out += blanks(marker.end - marker.start);
    last = marker.end;
  }
  return out + text.slice(last);
}

export interface OffsetText {
  text: string;
  /** For each character of `text`, its offset in the card text. */
  offsets: number[];
}

/** The text without cue markup: block marker lines emptied, placeholders reduced to their words. */
export function countingTextWithOffsets(text: string, scan: StoryCueScan): OffsetText {
  const offsets: number[] = [];
  let out = '';
  const keep = (from: number, to: number) => {
    out += text.slice(from, to);
    for (let i = from; i < to; i++) offsets.push(i);
  };
  let last = 0;
  for (const marker of scan.markers) {
    keep(last, marker.start);
    if (marker.inline) keep(marker.bodyStart, marker.bodyStart + marker.text.length);
    last = marker.end;
  }
  keep(last, text.length);
  return { text: out, offsets };
}

export type InlinePiece = { kind: 'text'; text: string } | { kind: 'cue'; marker: CueMarker };

/** The shown text cut into plain runs and its inline cues, by each cue's recorded offset. */
export function splitInlineCues(shown: string, markers: readonly CueMarker[]): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  let last = 0;
  for (const marker of markers) {
    if (!marker.inline || marker.start < last || marker.end > shown.length) continue;
    if (marker.start > last) pieces.push({ kind: 'text', text: shown.slice(last, marker.start) });
    pieces.push({ kind: 'cue', marker });
    last = marker.end;
  }
  if (last < shown.length) pieces.push({ kind: 'text', text: shown.slice(last) });
  return pieces;
}

/** The markers and groups that lie wholly inside [start, end), with offsets from `start`. */
export function cuesInRange(scan: StoryCueScan, start: number, end: number): { markers: CueMarker[]; groups: StoryGroup[] } {
  const inside = (s: number, e: number) => s >= start && e <= end;
  return {
    markers: scan.markers
      .filter((m) => inside(m.start, m.end))
      .map((m) => ({ ...m, start: m.start - start, end: m.end - start, bodyStart: m.bodyStart - start })),
    groups: scan.groups
      .filter((g) => inside(g.start, g.end))
      .map((g) => ({ ...g, start: g.start - start, end: g.end - start, bodyStart: g.bodyStart - start, bodyEnd: g.bodyEnd - start })),
  };
}

/** For exports that omit the outline: every heading line becomes blanks of its length. */
export function omitHeadingLines(text: string, scan: StoryCueScan): string {
  if (scan.headings.length === 0) return text;
  let out = '';
  let last = 0;
  for (const heading of scan.headings) {
    const from = text.lastIndexOf('\n', heading.start - 1) + 1;
    if (from < last) continue;
    const to = Math.max(heading.headingEnd, from + heading.raw.length);
    out += text.slice(last, from) + text.slice(from, to).replace(/[^\n]/g, ' ');
    last = to;
  }
  return out + text.slice(last);
}
