// A conservative token estimate from characters: Latin-like text about 2.5 characters a token,
// Greek, Cyrillic and the like 1.5, everything else one token per character.
import type { ChatMessage } from '../../bridge';

export const PER_MESSAGE_TOKENS = 8;
export const PER_REQUEST_TOKENS = 3;

/** Characters of a text by how many a token holds: [Latin-like, Greek-like, other]. Counts add up over joined texts. */
export type TokenCounts = readonly [number, number, number];

export function tokenCounts(text: string): TokenCounts {
  let a = 0;
  let b = 0;
  let c = 0;
  for (let i = 0; i < text.length; i++) {
    const u = text.charCodeAt(i);
    if (u < 0x250 || (u >= 0x1e00 && u <= 0x1eff) || (u >= 0x2000 && u <= 0x206f)) a++;
    else if (u < 0x600 || (u >= 0x1f00 && u <= 0x1fff)) b++;
    else if (u < 0xdc00 || u > 0xdfff) c++;
  }
  return [a, b, c];
}

export const tokensOfCounts = ([a, b, c]: TokenCounts): number => Math.ceil(a / 2.5 + b / 1.5 + c);

export function estimateTokens(text: string): number {
  return tokensOfCounts(tokenCounts(text));
}

export function estimateMessages(messages: readonly Pick<ChatMessage, 'content'>[]): number {
  let total = PER_REQUEST_TOKENS;
  for (const m of messages) total += estimateTokens(m.content) + PER_MESSAGE_TOKENS;
  return total;
}

const EMPTY_ENVELOPE = '{"rewrites":[]}';
const EMPTY_ENTRY = '{"cardId":"00000000-0000-0000-0000-000000000000","text":""},';

/** The output a multi-card rewrite needs: its envelope and one entry per card. */
export function estimateRewriteOutput(texts: readonly string[]): number {
  const entry = estimateTokens(EMPTY_ENTRY);
  return texts.reduce((sum, text) => sum + estimateTokens(text) + entry, estimateTokens(EMPTY_ENVELOPE));
}
