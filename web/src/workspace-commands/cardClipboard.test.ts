import { beforeEach, describe, expect, it } from 'vitest';
import type { Card } from '../document';
import { CARD_CLIPBOARD_KEY, cardClipboardHasCards, copyCardsToClipboard, readCardClipboard } from './cardClipboard';

function card(id: string, fields: Partial<Card> = {}): Card {
  return { id, text: `Card ${id}`, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...fields };
}

const head = card('g', { kind: 'group', text: '# Act', collapsed: true });
const member = card('m', { groupId: 'g', tags: ['hero'], important: 2, tint: 'red', linkId: 'mk-m' });

beforeEach(() => localStorage.clear());

describe('card clipboard', () => {
  it('reads copied cards back as new cards with their fields and group', () => {
    expect(copyCardsToClipboard([head, member, card('c', { comment: 'note', lineComments: { 1: 'line' }, play: false })])).toBe(true);
    const { cards, keepsIds } = readCardClipboard('doc-a', ['g', 'm', 'c']);
    expect(keepsIds).toBe(false);
    expect(cards.map((c) => c.text)).toEqual(['# Act', 'Card m', 'Card c']);
    expect(cards.some((c) => ['g', 'm', 'c'].includes(c.id))).toBe(false);
    expect(cards[0]).toMatchObject({ kind: 'group', collapsed: true, groupId: null });
    expect(cards[1]).toMatchObject({ groupId: cards[0]!.id, tags: ['hero'], important: 2, tint: 'red' });
    expect(cards[1]!.linkId).toBeUndefined();
    expect(cards[2]).toMatchObject({ comment: 'note', lineComments: { 1: 'line' }, play: false });
  });

  it.each([
    { name: 'a cut pasted back into its document keeps ids and link ids', cutFrom: 'doc-a', pasteInto: 'doc-a', existing: [], keeps: true },
    { name: 'a cut pasted into another document gets new ids', cutFrom: 'doc-a', pasteInto: 'doc-b', existing: [], keeps: false },
    { name: 'a cut whose card is still there gets new ids', cutFrom: 'doc-a', pasteInto: 'doc-a', existing: ['m'], keeps: false },
    { name: 'a copy never keeps ids', cutFrom: null, pasteInto: 'doc-a', existing: [], keeps: false },
  ])('$name', ({ cutFrom, pasteInto, existing, keeps }) => {
    copyCardsToClipboard([head, member], cutFrom);
    const { cards, keepsIds } = readCardClipboard(pasteInto, existing);
    expect(keepsIds).toBe(keeps);
    expect(cards.map((c) => c.id).join(',') === 'g,m').toBe(keeps);
    expect(cards[1]!.linkId).toBe(keeps ? 'mk-m' : undefined);
    expect(cards[1]!.groupId).toBe(cards[0]!.id);
  });

  it('makes a member whose head was not copied a card of its own', () => {
    copyCardsToClipboard([member]);
    expect(readCardClipboard('doc-a').cards[0]).toMatchObject({ kind: 'card', groupId: null });
  });

  it('reads the older single-object form as one card', () => {
    localStorage.setItem(CARD_CLIPBOARD_KEY, JSON.stringify({ text: 'Old card', important: 9, tags: ['a', 3], syntax: 'html', play: 'yes' }));
    const { cards } = readCardClipboard('doc-a');
    expect(cards).toHaveLength(1);
    expect(cards[0]).toMatchObject({ text: 'Old card', important: 3, tags: ['a'] });
    expect(cards[0]!.syntax).toBeUndefined();
    expect(cards[0]!.play).toBeUndefined();
  });

  it.each([
    { name: 'not JSON', raw: '{broken' },
    { name: 'a number', raw: '42' },
    { name: 'an object without cards or text', raw: '{"version":2}' },
    { name: 'cards that are not objects', raw: '{"version":2,"cards":[1,"x",null]}' },
  ])('an unreadable value ($name) is an empty clipboard', ({ raw }) => {
    localStorage.setItem(CARD_CLIPBOARD_KEY, raw);
    expect(readCardClipboard('doc-a').cards).toEqual([]);
    expect(cardClipboardHasCards()).toBe(false);
  });

  it('reports a refused write', () => {
    const full = { setItem: () => { throw new Error('QuotaExceededError'); } } as unknown as Storage;
    expect(copyCardsToClipboard([member], null, { storage: full })).toBe(false);
  });

  it('re-points an instance of another document at it from here', () => {
    copyCardsToClipboard([card('i', { text: '![Scene](#^mk-scene)' })], null, { sourcePath: '/books/a/story.md' });
    const [pasted] = readCardClipboard('doc-b', [], { documentPath: '/books/b/other.md' }).cards;
    expect(pasted!.text).toBe('![Scene](../a/story.md#^mk-scene)');
  });
});
