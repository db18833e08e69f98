// The help's scored search: entries that hold the query, ranked by where they hold it.
import type { HelpEntry, HelpSection, HelpTopic } from './topics';

export interface HelpSearchSection {
  topic: HelpTopic;
  section: HelpSection;
}

export interface HelpSearchResult {
  sections: HelpSearchSection[];
  /** Matching entries. */
  count: number;
  /** Topics with at least one matching entry. */
  topicsCount: number;
}

export interface HelpQuery {
  whole: string;
  words: string[];
}

/** The trimmed, lower-cased query and its words; null for a query of nothing but blanks. */
export function parseHelpQuery(query: string): HelpQuery | null {
  const whole = query.trim().toLowerCase();
  if (whole === '') return null;
  return { whole, words: whole.split(/\s+/) };
}

const lower = (...parts: Array<string | undefined>) => parts.filter((p) => p !== undefined).join(' ').toLowerCase();

/** The entry's score for the query, or null when it does not match. */
export function scoreHelpEntry(entry: HelpEntry, section: HelpSection, topic: HelpTopic, query: HelpQuery): number | null {
  const title = lower(entry.title);
  const keys = lower(...entry.keys);
  const description = lower(entry.description);
  const sectionTitle = lower(section.title);
  const sectionText = lower(section.title, section.description);
  const topicText = lower(topic.label, topic.summary);
  const entryText = lower(entry.title, entry.description, ...entry.keys);

  const matches =
    query.words.length > 1
      ? query.words.every((w) => entryText.includes(w))
      : entryText.includes(query.whole) || sectionText.includes(query.whole) || topicText.includes(query.whole);
  if (!matches) return null;

  const has = (text: string, part: string) => (text.includes(part) ? 1 : 0);
  let score =
    120 * has(title, query.whole) +
    110 * has(keys, query.whole) +
    90 * has(description, query.whole) +
    32 * has(sectionTitle, query.whole) +
    18 * has(topicText, query.whole);
  for (const word of query.words) {
    score +=
      24 * has(title, word) +
      20 * has(keys, word) +
      14 * has(description, word) +
      5 * has(sectionText, word) +
      2 * has(topicText, word);
  }
  return score;
}

// Sorts by score, highest first; equal scores keep their order.
function ranked<T>(items: Array<{ item: T; score: number }>): Array<{ item: T; score: number }> {
  return items
    .map((entry, index) => ({ ...entry, index }))
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map(({ item, score }) => ({ item, score }));
}

/** The ranked result sections, or null when the query is empty. */
export function searchHelp(topics: readonly HelpTopic[], query: string): HelpSearchResult | null {
  const parsed = parseHelpQuery(query);
  if (!parsed) return null;
  let count = 0;
  const scoredTopics: Array<{ item: HelpSearchSection[]; score: number }> = [];
  for (const topic of topics) {
    const scoredSections: Array<{ item: HelpSearchSection; score: number }> = [];
    for (const section of topic.sections) {
      const scoredEntries: Array<{ item: HelpEntry; score: number }> = [];
      for (const entry of section.entries) {
        const score = scoreHelpEntry(entry, section, topic, parsed);
        if (score !== null) scoredEntries.push({ item: entry, score });
      }
      if (scoredEntries.length === 0) continue;
      count += scoredEntries.length;
      const entries = ranked(scoredEntries);
      scoredSections.push({
        item: { topic, section: { ...section, entries: entries.map((e) => e.item) } },
        score: entries[0]!.score,
      });
    }
    if (scoredSections.length === 0) continue;
    const sections = ranked(scoredSections);
    scoredTopics.push({ item: sections.map((s) => s.item), score: sections[0]!.score });
  }
  const topicsInOrder = ranked(scoredTopics);
  return { sections: topicsInOrder.flatMap((t) => t.item), count, topicsCount: topicsInOrder.length };
}
