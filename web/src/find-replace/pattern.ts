// The search pattern of the find field: the query taken literally unless regular-expression mode
// is on, optionally held to whole words, always Unicode and global.

export interface FindOptions {
  caseSensitive: boolean;
  wholeWord: boolean;
  regex: boolean;
}

export type FindPattern = { kind: 'none' } | { kind: 'invalid' } | { kind: 'pattern'; regex: RegExp };

const SPECIAL = /[.*+?^${}()|[\]\\]/g;
// Letters, combining marks, digits and the underscore make up a word.
const WORD_CHAR = '[\\p{L}\\p{M}\\p{N}_]';

export function escapePattern(text: string): string {
  return text.replace(SPECIAL, '\\$&');
}

export function buildFindPattern(query: string, options: FindOptions): FindPattern {
  if (query === '') return { kind: 'none' };
  let source = options.regex ? query : escapePattern(query);
  if (options.wholeWord) source = `(?<!${WORD_CHAR})(?:${source})(?!${WORD_CHAR})`;
  try {
    return { kind: 'pattern', regex: new RegExp(source, options.caseSensitive ? 'gu' : 'giu') };
  } catch {
    return { kind: 'invalid' };
  }
}

export interface TextRange {
  start: number;
  end: number;
}

/** Every non-empty match in the text, in order. */
export function matchRanges(text: string, regex: RegExp): TextRange[] {
  const out: TextRange[] = [];
  // The caller's global pattern is used as it is, from the start of the text.
  const re = regex.global ? regex : new RegExp(regex.source, `${regex.flags}g`);
  re.lastIndex = 0;
  let m: RegExpExecArray | null;
  while ((m = re.exec(text)) !== null) {
    if (m[0].length === 0) {
      // Empty matches are skipped; step past them by one code point.
      const code = text.codePointAt(re.lastIndex);
      re.lastIndex += code !== undefined && code > 0xffff ? 2 : 1;
      if (re.lastIndex > text.length) break;
      continue;
    }
    out.push({ start: m.index, end: m.index + m[0].length });
  }
  re.lastIndex = 0;
  return out;
}
