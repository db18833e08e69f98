// Column headings: the name with trailing `::` words for tint, count view and play.
import type { Column } from './model';
import { parseTintName, type TintName } from './tints';

export interface ColumnHeading {
  name: string;
  tint: TintName | null;
  countView?: boolean;
  play?: boolean;
}

const lastWord = /(\s)(::[A-Za-z_]+)\s*$/;

/** Reads the text after `## `. */
export function parseColumnHeading(text: string): ColumnHeading {
  let rest = text;
  let tint: TintName | null = null;
  let countView: boolean | undefined;
  let play: boolean | undefined;
  for (;;) {
    const match = lastWord.exec(rest);
    if (!match) break;
    const before = rest.slice(0, match.index);
    if (before.trim() === '') break;
    const word = match[2]!.slice(2);
    if (word === 'count_view' || word === 'no_count_view') {
      // Scanning from the right: the rightmost occurrence of each kind wins.
      countView ??= word === 'count_view';
    } else if (word === 'play' || word === 'no_play') {
      play ??= word === 'play';
    } else {
      const named = parseTintName(word);
      if (named === null) break;
      tint ??= named;
    }
    rest = before;
  }
  const heading: ColumnHeading = { name: rest.trim(), tint };
  if (countView !== undefined) heading.countView = countView;
  if (play !== undefined) heading.play = play;
  return heading;
}

/** The text after `## ` for a column. */
export function formatColumnHeading(column: Pick<Column, 'name' | 'tint' | 'countView' | 'play'>): string {
  let heading = column.name;
  if (column.tint) heading += ` ::${column.tint}`;
  if (column.countView !== undefined) heading += column.countView ? ' ::count_view' : ' ::no_count_view';
  if (column.play !== undefined) heading += column.play ? ' ::play' : ' ::no_play';
  return heading;
}
