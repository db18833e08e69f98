// Identifiers the inspector and library make from the names a writer types.

function randomTail(length: number): string {
  return crypto.randomUUID().replace(/-/g, '').slice(0, length);
}

/** Lower-case a–z, 0–9 and "_", starting with a letter or "_". */
export function identifierFromName(name: string): string {
  const folded = name
    .normalize('NFD')
    .replace(/\p{M}+/gu, '')
    .toLowerCase()
    .replace(/[^a-z0-9_]+/g, '_')
    .replace(/^_+|_+$/g, '');
  if (folded === '') return `story_${randomTail(8)}`;
  return /^[a-z_]/.test(folded) ? folded : `story_${folded}`;
}

/** Search terms: accents removed, lower-cased, split at white space. */
export function searchTerms(query: string): string[] {
  return foldForSearch(query).split(/\s+/).filter((term) => term !== '');
}

export function foldForSearch(text: string): string {
  return text.normalize('NFD').replace(/\p{M}+/gu, '').toLowerCase();
}
