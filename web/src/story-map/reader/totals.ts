// Running totals of the linear view. Up to 2,000 cards they are counted here with a cache per
// card text; longer sequences go to the reader-statistics worker, whose null answer shows none.
import { countText, requestReaderStats, type ReaderStatsContext, type ReaderStatsEntry } from '../../counts';
import type { Board, Card, Column } from '../../document';

export const LOCAL_TOTALS_LIMIT = 2000;
export const WORDS_PER_MINUTE = 200;

export interface ReaderTotals {
  words: number;
  chars: number;
  readingMinutes: number;
}

export interface TotalsEntry {
  text: string;
  syntax: string;
  /** The card with its column and board, which the worker needs to resolve syntax and instances. */
  entity?: { item: Card; column: Column; board: Board };
  /** A passage compiled by the story path (counted as Markdown). */
  compiled?: boolean;
}

/** How long sequences are counted: texts in, totals out, or null when no answer came. */
export type TotalsCounter = (entries: readonly TotalsEntry[]) => Promise<ReaderTotals | null>;

export function readingMinutes(words: number): number {
  return words === 0 ? 0 : Math.max(1, Math.round(words / WORDS_PER_MINUTE));
}

export class TotalsCache {
  private counts = new Map<string, { words: number; chars: number }>();

  count(entry: TotalsEntry, scope: string): { words: number; chars: number } {
    const key = `${entry.syntax}\u0000${scope}\u0000${entry.text}`;
    let hit = this.counts.get(key);
    if (!hit) {
      hit = countText(entry.text, entry.syntax);
      if (this.counts.size > 20_000) this.counts.clear();
      this.counts.set(key, hit);
    }
    return hit;
  }
}

export function localTotals(entries: readonly TotalsEntry[], cache: TotalsCache, scope = ''): ReaderTotals {
  let words = 0;
  let chars = 0;
  for (const entry of entries) {
    const c = cache.count(entry, scope);
    words += c.words;
    chars += c.chars;
  }
  return { words, chars, readingMinutes: readingMinutes(words) };
}

/** Long sequences counted by the reader-statistics worker; entries without their card are not sent. */
export function readerStatsCounter(context: ReaderStatsContext, request = requestReaderStats): TotalsCounter {
  return (entries) => {
    const sent: ReaderStatsEntry[] = [];
    for (const e of entries) if (e.entity) sent.push({ entity: e.entity, text: e.text, compiled: !!e.compiled });
    return request([context, sent]);
  };
}
