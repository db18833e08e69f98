// Words as the context rules see them: lower-cased runs of letters, digits and underscores.
const WORD = /[\p{L}\p{N}_]+/gu;

function words(text: string): string[] {
  return text.toLowerCase().match(WORD) ?? [];
}

export function wordSet(text: string): Set<string> {
  return new Set(words(text));
}

/** Whether `word` stands in `text` as a whole word, in any case. */
export function hasWholeWord(text: string, word: string): boolean {
  const target = word.toLowerCase();
  return words(text).includes(target);
}
