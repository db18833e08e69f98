// The document totals the Read View shows: unfiltered, over all boards.
import { countDocument, readingMinutes } from '../counts';
import type { Board, DocumentSettings } from '../document';
import type { CompanionCountMetric } from './preferences';

export type DocumentTotals = Record<CompanionCountMetric, number>;

export function documentTotals(boards: readonly Board[], settings: Pick<DocumentSettings, 'cardSyntax' | 'countStats' | 'storyCues'>, documentPath: string): DocumentTotals {
  const { words, chars } = countDocument(boards, {
    cardSyntax: settings.cardSyntax,
    includeInstances: settings.countStats.includeInstances,
    storyCues: settings.storyCues,
    documentPath,
  });
  let lines = 0;
  for (const board of boards)
    for (const column of board.columns) for (const card of column.items) for (const line of card.text.split('\n')) if (line.trim() !== '') lines++;
  return { words, chars, lines, readingTime: readingMinutes(words) };
}
