// A card's inline Markdown emphasis as Ren'Py text tags.
import { escapeRenpyMarkup, escapeRenpyString } from './renpyNames';

interface Match {
  at: number;
  length: number;
  inner: string;
  tag: 'b' | 's' | 'u' | 'i';
}

const DELIMITED: { pattern: RegExp; tag: Match['tag'] }[] = [
  { pattern: /\*\*(.+?)\*\*/s, tag: 'b' },
  { pattern: /~~(.+?)~~/s, tag: 's' },
  { pattern: /<u>(.+?)<\/u>/is, tag: 'u' },
  { pattern: /\*(.+?)\*/s, tag: 'i' },
];

const WORD = /[\p{L}\p{Nd}]/u;
const BLANK_OR_UNDERSCORE = /[\s_]/u;

function underscoreMatch(text: string): Match | null {
  for (let open = text.indexOf('_'); open !== -1; open = text.indexOf('_', open + 1)) {
    if (open > 0 && WORD.test(text[open - 1]!)) continue;
    for (let close = text.indexOf('_', open + 2); close !== -1; close = text.indexOf('_', close + 1)) {
      const inner = text.slice(open + 1, close);
      if (BLANK_OR_UNDERSCORE.test(inner[0]!) || BLANK_OR_UNDERSCORE.test(inner[inner.length - 1]!)) continue;
      if (close + 1 < text.length && WORD.test(text[close + 1]!)) continue;
      return { at: open, length: close - open + 1, inner, tag: 'i' };
    }
  }
  return null;
}

function earliest(text: string): Match | null {
  let best: Match | null = null;
  for (const { pattern, tag } of DELIMITED) {
    const m = pattern.exec(text);
    if (m && (!best || m.index < best.at)) best = { at: m.index, length: m[0].length, inner: m[1]!, tag };
  }
  const underscore = underscoreMatch(text);
  if (underscore && (!best || underscore.at < best.at)) best = underscore;
  return best;
}

/**
 * Bold, strike, underline and italics become {b}, {s}, {u} and {i}; the plain pieces
 * are string-escaped, and their "{" and "[" doubled except `[name]` of `variables`.
 */
export function renpyTextWithTags(text: string, variables: ReadonlySet<string> = new Set()): string {
  const plain = (piece: string) => escapeRenpyMarkup(escapeRenpyString(piece), variables);
  if (!/[*~_<]/.test(text)) return plain(text);
  let out = '';
  let rest = text;
  for (let m = earliest(rest); m; m = earliest(rest)) {
    out += `${plain(rest.slice(0, m.at))}{${m.tag}}${renpyTextWithTags(m.inner, variables)}{/${m.tag}}`;
    rest = rest.slice(m.at + m.length);
  }
  return out + plain(rest);
}
