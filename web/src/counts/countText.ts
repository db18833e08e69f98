// Words and characters of one text under its syntax, through one cache shared by the window (or
// worker): boards are counted on every render, and most texts did not change since the last one.
import { FirstInFirstOutCache } from './firstInFirstOutCache';
import { prepareFountain } from './fountainPreparation';
import { prepareMarkdown } from './markdownPreparation';

export interface Counts {
  words: number;
  chars: number;
}

export const NO_COUNTS: Readonly<Counts> = Object.freeze({ words: 0, chars: 0 });
export const COUNT_CACHE_SIZE = 4000;

export function addCounts(a: Counts, b: Counts): Counts {
  return { words: a.words + b.words, chars: a.chars + b.chars };
}

type WordCounter = (text: string) => number;

const FALLBACK_WORD = /[\p{L}\p{N}]+(?:['’`-][\p{L}\p{N}]+)*/gu;

export const countWordsByPattern: WordCounter = (text) => {
  let n = 0;
  for (const _ of text.matchAll(FALLBACK_WORD)) n++;
  return n;
};

// Letters and digits joined as Unicode word boundaries join them: letters across an apostrophe,
// colon or full stop, digits across a comma, semicolon, full stop or apostrophe, and letters
// with digits directly.
const PLAIN_ASCII = /^[A-Za-z0-9 \t\n\r.,;:!?'"()[\]{}<>*#=+/&%$@~|^-]*$/;

const isLetter = (c: number) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
const isDigit = (c: number) => c >= 48 && c <= 57;

/** Words of ASCII text by the rule above, in one pass: a pattern made a match object per word. */
export function countAsciiWords(text: string): number {
  let n = 0;
  let i = 0;
  const end = text.length;
  while (i < end) {
    const c = text.charCodeAt(i);
    if (!isLetter(c) && !isDigit(c)) {
      i++;
      continue;
    }
    n++;
    for (;;) {
      while (i < end && (isLetter(text.charCodeAt(i)) || isDigit(text.charCodeAt(i)))) i++;
      if (i + 1 >= end) break;
      const join = text.charCodeAt(i);
      const before = text.charCodeAt(i - 1);
      const after = text.charCodeAt(i + 1);
      const betweenLetters = (join === 58 || join === 46 || join === 39) && isLetter(before) && isLetter(after);
      const betweenDigits = (join === 44 || join === 59 || join === 46 || join === 39) && isDigit(before) && isDigit(after);
      if (!betweenLetters && !betweenDigits) break;
      i += 2;
    }
  }
  return n;
}

/** A counter over the platform's word segmenter, or null where there is none. */
export function segmenterWordCounter(): WordCounter | null {
  const Segmenter = (Intl as { Segmenter?: typeof Intl.Segmenter }).Segmenter;
  if (typeof Segmenter !== 'function') return null;
  // One segmenter for the window: creating it loads the platform's break rules.
  const segmenter = new Segmenter(undefined, { granularity: 'word' });
  return (text) => {
    // Plain ASCII prose follows the same word-boundary rules through one pattern, many times
    // faster than walking the segments.
    if (PLAIN_ASCII.test(text)) return countAsciiWords(text);
    // No word reaches across ASCII white space, so only the pieces that need it are segmented.
    let n = 0;
    for (const piece of text.split(/[ \t\n\r]+/)) {
      if (piece === '') continue;
      if (PLAIN_ASCII.test(piece)) n += countAsciiWords(piece);
      else for (const segment of segmenter.segment(piece)) if (segment.isWordLike) n++;
    }
    return n;
  };
}

let countWords: WordCounter = segmenterWordCounter() ?? countWordsByPattern;
const cache = new FirstInFirstOutCache<Counts>(COUNT_CACHE_SIZE);

/** Lets tests count with the fallback pattern; null goes back to the platform's segmenter. */
export function setWordCounterForTesting(counter: WordCounter | null): void {
  countWords = counter ?? segmenterWordCounter() ?? countWordsByPattern;
  cache.clear();
}

/** Empties the count cache, so the next count of every text starts cold. */
export function clearCountCache(): void {
  cache.clear();
}

// White space as JavaScript's \s reads it.
function isWhiteSpace(c: number): boolean {
  if (c <= 32) return c === 32 || (c >= 9 && c <= 13);
  if (c < 160) return false;
  return c === 160 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
}

/** Characters (code points) with each run of white space as one and none at either end. */
export function countCharacters(text: string): number {
  let n = 0;
  let started = false;
  let space = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (isWhiteSpace(c)) {
      space = started;
      continue;
    }
    if (space) n++;
    space = false;
    started = true;
    n++;
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const low = text.charCodeAt(i + 1);
      if (low >= 0xdc00 && low <= 0xdfff) i++;
    }
  }
  return n;
}

export function countPrepared(text: string): Counts {
  if (text.trim() === '') return { words: 0, chars: 0 };
  return { words: countWords(text), chars: countCharacters(text) };
}

export function prepareForCounting(text: string, syntax: string): string {
  if (syntax === 'raw') return text;
  if (syntax === 'fountain') return prepareFountain(text);
  return prepareMarkdown(text);
}

export function countText(text: string, syntax: string): Counts {
  const key = `${syntax}\u0000${text}`;
  const known = cache.get(key);
  if (known) return known;
  const counts = Object.freeze(countPrepared(prepareForCounting(text, syntax)));
  cache.set(key, counts);
  return counts;
}
