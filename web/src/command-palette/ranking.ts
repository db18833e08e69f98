// Ranking the palette's commands against what the user typed: each query word scores by the
// first rule it meets (title words before terms before the description), and the boosts order
// commands of the current view, available ones and recent ones first.
import type { CommandView, PaletteCommand } from './types';

export interface RankEntry {
  command: PaletteCommand;
  available: boolean;
  /** The parent's sub-menu title (or title) of a sub-command found by search. */
  parentTitle?: string;
  fromSubMenu?: boolean;
  sectionLabel: string;
}

export interface SearchRecord {
  title: string;
  titleWords: string[];
  terms: string;
  termWords: string[];
  description: string;
  descriptionWords: string[];
}

const WORD = /[\p{L}\p{N}]+/gu;

export function normalizeText(text: string): string {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

function words(text: string): string[] {
  return text.match(WORD) ?? [];
}

/** An id read as words: camel case split, and ".", "_", ":" and "-" read as spaces. */
export function idWords(id: string): string {
  return id.replace(/([\p{Ll}\p{N}])(\p{Lu})/gu, '$1 $2').replace(/[._:-]/g, ' ');
}

// Records are kept per command object while its parent title and section label stay the same.
const records = new WeakMap<PaletteCommand, { parentTitle?: string; sectionLabel: string; record: SearchRecord }>();

export function searchRecord(entry: RankEntry): SearchRecord {
  const known = records.get(entry.command);
  if (known && known.parentTitle === entry.parentTitle && known.sectionLabel === entry.sectionLabel) return known.record;
  const record = buildRecord(entry);
  records.set(entry.command, { parentTitle: entry.parentTitle, sectionLabel: entry.sectionLabel, record });
  return record;
}

function buildRecord(entry: RankEntry): SearchRecord {
  const c = entry.command;
  const title = normalizeText(c.title);
  const terms = normalizeText(
    [idWords(c.id), entry.parentTitle ?? '', entry.sectionLabel, ...(c.keywords ?? []), ...(c.keys ?? [])].join(' '),
  );
  const description = normalizeText(c.description ?? '');
  return { title, titleWords: words(title), terms, termWords: words(terms), description, descriptionWords: words(description) };
}

function joinedStartsWith(list: readonly string[], word: string): boolean {
  for (let i = 0; i < list.length; i++) {
    let joined = list[i]!;
    for (let j = i + 1; j < list.length && joined.length < word.length; j++) {
      joined += list[j]!;
      if (joined.startsWith(word)) return true;
    }
  }
  return false;
}

/** The score of one normalised query word against a record; 0 when it matches nothing. */
export function scoreWord(record: SearchRecord, word: string): number {
  const first = record.titleWords.findIndex((w) => w.startsWith(word));
  if (first >= 0) return first === 0 ? 11 : 10;
  if (joinedStartsWith(record.titleWords, word)) return 8;
  if (record.termWords.some((w) => w.startsWith(word))) return 6;
  if (joinedStartsWith(record.termWords, word)) return 5;
  const long = word.length >= 3;
  if (long && record.title.includes(word)) return 4;
  if (long && record.terms.includes(word)) return 2;
  if (record.descriptionWords.some((w) => w.startsWith(word))) return 1.5;
  if (long && record.description.includes(word)) return 1;
  return 0;
}

export function queryWords(query: string): string[] {
  return normalizeText(query).split(/\s+/).filter((w) => w !== '');
}

export interface RankOptions {
  view: CommandView;
  /** Command ids, most recent first. */
  recent: readonly string[];
  recentLimit?: number;
}

/** The score of an entry for the query words; 0 hides it. */
export function scoreEntry(entry: RankEntry, query: readonly string[], options: RankOptions, record: SearchRecord = searchRecord(entry)): number {
  if (query.length === 0) return 1;
  let sum = 0;
  for (const word of query) {
    const score = scoreWord(record, word);
    if (score === 0) return 0;
    sum += score;
  }
  sum += 1 / (1 + record.titleWords.length);
  const views = entry.command.views;
  if (views && views.length === 1 && views[0] === options.view) sum += 2;
  if (entry.available) sum += 1;
  const limit = options.recentLimit ?? 8;
  const r = options.recent.indexOf(entry.command.id);
  if (r >= 0) sum += 2 * (1 - r / limit);
  if (entry.fromSubMenu) sum -= 0.5;
  return sum;
}

/** The entries that match, highest score first; equal scores keep the list order. */
export function rankEntries(entries: readonly RankEntry[], query: string, options: RankOptions): Array<RankEntry & { score: number }> {
  const q = queryWords(query);
  const scored = entries.map((entry, index) => ({ ...entry, score: scoreEntry(entry, q, options), index }));
  return scored
    .filter((e) => e.score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map(({ index: _index, ...rest }) => rest);
}
