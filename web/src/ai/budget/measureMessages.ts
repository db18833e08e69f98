// The size of a preview's messages without writing every long text into them at each key: long
// texts stand in the messages as short marks, and the marks' sizes are swapped for the texts'
// (kept per text). The messages themselves are written only when someone reads them.
import type { ChatMessage } from '../../bridge';
import { estimateMessages, PER_MESSAGE_TOKENS, PER_REQUEST_TOKENS, tokenCounts, tokensOfCounts, type TokenCounts } from './estimate';

interface Built {
  source: { readonly id: string };
  text: string;
}

/** Texts at least this long are measured once and stand as marks. */
export const LONG_TEXT = 16_384;
const KEPT_COUNTS = 64;

// Keyed by the text itself: the same kept string is looked up again at each key, and its hash
// is computed only once.
const counted = new Map<string, TokenCounts>();

function countsOf(text: string): TokenCounts {
  let found = counted.get(text);
  if (!found) {
    if (counted.size >= KEPT_COUNTS) counted.clear();
    found = tokenCounts(text);
    counted.set(text, found);
  }
  return found;
}

export interface MessageSizes {
  tokens: number;
  chars: number;
  messages: () => ChatMessage[];
}

export function measureMessages<B extends Built>(built: readonly B[], buildMessages: (built: readonly B[]) => ChatMessage[]): MessageSizes {
  let written: ChatMessage[] | null = null;
  const messages = () => (written ??= buildMessages(built).map((m) => ({ role: m.role, content: m.content })));
  const whole = (): MessageSizes => {
    const all = messages();
    return { tokens: estimateMessages(all), chars: all.reduce((n, m) => n + m.content.length, 0), messages };
  };
  const marks = new Map<string, string>();
  const stand = built.map((b, i) => {
    if (b.text.length < LONG_TEXT) return b;
    const mark = `\u0001${i}\u0001`;
    marks.set(mark, b.text);
    return { ...b, text: mark };
  });
  if (marks.size === 0) return whole();
  const found = new Set<string>();
  let tokens = PER_REQUEST_TOKENS;
  let chars = 0;
  for (const m of buildMessages(stand)) {
    let [a, b, c] = tokenCounts(m.content);
    let length = m.content.length;
    for (const [mark, text] of marks) {
      for (let at = m.content.indexOf(mark); at >= 0; at = m.content.indexOf(mark, at + mark.length)) {
        found.add(mark);
        const [ta, tb, tc] = countsOf(text);
        // A mark is all Latin-like characters.
        a += ta - mark.length;
        b += tb;
        c += tc;
        length += text.length - mark.length;
      }
    }
    tokens += tokensOfCounts([a, b, c]) + PER_MESSAGE_TOKENS;
    chars += length;
  }
  // A text the messages do not hold as it is (quoted, say) is measured the long way.
  if (found.size !== marks.size) return whole();
  return { tokens, chars, messages };
}
