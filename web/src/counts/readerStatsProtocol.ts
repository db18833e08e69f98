// The reader-statistics worker's messages. One message in, one answer out, then the worker ends:
// [context, entries] → {value: {words, chars, readingMinutes}}, or {value: null} on any failure.
import type { Board, Card, Column, CountStats } from '../document';
import type { DocumentHandle } from '../bridge';

export interface ReaderStatsContext {
  documentHandle: DocumentHandle | null;
  settings: { cardSyntax?: unknown; countStats?: Partial<CountStats> | unknown };
  boards: Board[];
}

export interface ReaderStatsEntry {
  entity: { item: Card; column: Column; board: Board };
  /** The text to count: the card's own, or the passage a story path compiled from it. */
  text: string;
  /** A compiled passage is Markdown whatever its card's syntax. */
  compiled: boolean;
}

export type ReaderStatsRequest = [ReaderStatsContext, ReaderStatsEntry[]];

export interface ReaderStats {
  words: number;
  chars: number;
  readingMinutes: number;
}

export interface ReaderStatsAnswer {
  value: ReaderStats | null;
}

/** Minutes at 200 words a minute, at least one for any words, halves rounded up. */
export function readingMinutes(words: number): number {
  if (words <= 0) return 0;
  return Math.max(1, Math.round(words / 200));
}
