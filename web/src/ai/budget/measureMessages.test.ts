import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../../bridge';
import { estimateMessages } from './estimate';
import { LONG_TEXT, measureMessages } from './measureMessages';

type Built = { source: { id: string }; text: string };
const long = (unit: string) => unit.repeat(Math.ceil((LONG_TEXT + 10) / unit.length));
const built: Built[] = [
  { source: { id: 'question' }, text: 'Who wakes?' },
  { source: { id: 'cards' }, text: long('Mara — ждёт 物語 ') },
  { source: { id: 'outline' }, text: long('Act one. ') },
];

describe('measureMessages', () => {
  it.each<[string, (b: readonly Built[]) => ChatMessage[]]>([
    ['each text once, as it is', (b) => [{ role: 'system', content: 'Answer.' }, { role: 'user', content: b.map((x) => `### ${x.source.id}\n${x.text}`).join('\n\n') }]],
    ['a text twice, in two messages', (b) => [{ role: 'system', content: b[1]!.text }, { role: 'user', content: `${b[1]!.text}\n${b[0]!.text}` }]],
    ['a text quoted, so measured in full', (b) => [{ role: 'user', content: JSON.stringify(b.map((x) => x.text)) }]],
    ['a long text left out', (b) => [{ role: 'user', content: b[0]!.text }]],
  ])('%s: the sizes of the written messages', (_name, build) => {
    const written = build(built);
    const sizes = measureMessages(built, build);
    expect({ tokens: sizes.tokens, chars: sizes.chars }).toEqual({ tokens: estimateMessages(written), chars: written.reduce((n, m) => n + m.content.length, 0) });
    expect(sizes.messages()).toEqual(written);
  });
});
