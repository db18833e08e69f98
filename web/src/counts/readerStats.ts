// Reader statistics of story-map passages, as the reader-statistics worker computes them.
import { handlePath } from '../document-handle';
import { normalizeCountStats } from '../document/countStats';
import { resolveCardSyntax, type Board, type Card, type CardSyntax } from '../document';
import { countableText, documentCardSyntax, holdsInstanceReference } from './countCard';
import { countText, type Counts } from './countText';
import { readingMinutes, type ReaderStats, type ReaderStatsAnswer, type ReaderStatsContext, type ReaderStatsRequest } from './readerStatsProtocol';

interface Memo {
  text: string;
  syntax: CardSyntax;
  scope: readonly Board[] | null;
  documentPath: string;
  counts: Counts;
}

// Kept only as long as the card itself: a replaced card takes its memo with it.
const memos = new WeakMap<Card, Memo>();

function documentPathOf(context: ReaderStatsContext): string {
  const handle = context.documentHandle;
  if (!handle) return '';
  return handlePath(handle);
}

export function computeReaderStats([context, entries]: ReaderStatsRequest): ReaderStats {
  const documentPath = documentPathOf(context);
  const countStats = normalizeCountStats(context.settings?.countStats);
  const cardSyntax = documentCardSyntax(context.settings?.cardSyntax);
  let words = 0;
  let chars = 0;
  for (const entry of entries) {
    const { item, column, board } = entry.entity;
    if (!item) continue;
    const syntax: CardSyntax = entry.compiled ? 'markdown' : resolveCardSyntax(item, column, board, { cardSyntax });
    const scope = countStats.includeInstances && syntax === 'markdown' && holdsInstanceReference(entry.text) ? context.boards : null;
    const memo = memos.get(item);
    let counts: Counts;
    if (memo && memo.text === entry.text && memo.syntax === syntax && memo.scope === scope && memo.documentPath === documentPath) counts = memo.counts;
    else {
      const options = { includeInstances: scope !== null, boards: scope ?? [], documentPath };
      counts = countText(countableText(entry.text, syntax, options), syntax);
      memos.set(item, { text: entry.text, syntax, scope, documentPath, counts });
    }
    words += counts.words;
    chars += counts.chars;
  }
  return { words, chars, readingMinutes: readingMinutes(words) };
}

export function answerReaderStats(message: unknown): ReaderStatsAnswer {
  try {
    if (!Array.isArray(message) || message.length !== 2 || !message[0] || typeof message[0] !== 'object' || !Array.isArray(message[1]))
      return { value: null };
    const [context, entries] = message as ReaderStatsRequest;
    if (!Array.isArray(context.boards)) return { value: null };
    return { value: computeReaderStats([context, entries]) };
  } catch {
    return { value: null };
  }
}
