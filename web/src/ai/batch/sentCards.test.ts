import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Board, type Card } from '../../document';
import { board, card, column } from '../../story/testBoards';
import { buildSentCards, citedIds, resolveSentCards } from './sentCards';
import { remapJob } from './remapJob';
import { job } from './testJobs';

const settings = createDefaultDocumentSettings();
const doc = (...cards: Card[]): Board[] => [board('b', 'Book', [column('c', 'Draft', cards)])];
const sentFrom = (boards: Board[], ...ids: string[]) => buildSentCards(ids.map((id) => `[card:${id}] Book › Draft\n`), boards, settings);
const statusOf = (sent: ReturnType<typeof sentFrom>, boards: Board[]) =>
  Object.fromEntries([...resolveSentCards(sent, boards, settings)].map(([id, r]) => [id, r.id === null ? r.status : `${r.status}:${r.id}`]));

describe('finding the sent cards again', () => {
  it('tells cited ids from fully sent records', () => {
    expect([...citedIds(['See [card:a] and [group:g].', '[card:b] Book › Draft\ntext'])]).toEqual([['a', false], ['g', false], ['b', true]]);
  });

  it('records fingerprints, twins, title and place at submission', () => {
    const boards = doc(card('a', 'Same'), card('b', 'Same'), card('c', 'Other', [], { linkId: 'L1' }));
    const sent = sentFrom(boards, 'a', 'c');
    expect(sent.a).toMatchObject({ twins: 2, textTwins: 2, full: true, title: 'Same', board: 'Book', column: 'Draft', index: 0 });
    expect(sent.c).toMatchObject({ twins: 1, linkId: 'L1', index: 2 });
  });

  it.each([
    { name: 'unchanged', after: [card('a', 'Alpha')], expected: { a: 'matched:a' } },
    { name: 'edited', after: [card('a', 'Alpha, longer')], expected: { a: 'changed:a' } },
    { name: 'deleted', after: [card('z', 'Zulu')], expected: { a: 'missing' } },
    { name: 're-created alone with the same source', after: [card('n', 'Alpha')], expected: { a: 'matched:n' } },
    { name: 're-created twice', after: [card('n', 'Alpha'), card('m', 'Alpha')], expected: { a: 'ambiguous' } },
    { name: 're-created with a tag added', after: [card('n', 'Alpha', ['late'])], expected: { a: 'changed:n' } },
  ])('a card $name', ({ after, expected }) => {
    const sent = sentFrom(doc(card('a', 'Alpha')), 'a');
    expect(statusOf(sent, doc(...after))).toEqual(expected);
  });

  it('does not match a re-created card when it had a twin at submission', () => {
    const sent = sentFrom(doc(card('a', 'Alpha'), card('b', 'Alpha')), 'a');
    expect(statusOf(sent, doc(card('n', 'Alpha'), card('b', 'Alpha')))).toEqual({ a: 'ambiguous' });
  });

  it('makes both ambiguous when one sent id still exists and another sent card’s link id leads to it', () => {
    const sent = sentFrom(doc(card('a', 'Alpha'), card('b', 'Bravo', [], { linkId: 'L1' })), 'a', 'b');
    expect(statusOf(sent, doc(card('a', 'Alpha', [], { linkId: 'L1' })))).toEqual({ a: 'ambiguous', b: 'ambiguous' });
  });

  it('follows a link id to a card with a new id, and reads older records by their text', () => {
    const sent = sentFrom(doc(card('a', 'Alpha', [], { linkId: 'L1' })), 'a');
    expect(statusOf(sent, doc(card('n', 'Alpha', [], { linkId: 'L1' })))).toEqual({ a: 'matched:n' });
    const older = { a: { hash: sent.a!.hash, full: true, title: 'Alpha', board: '', column: '', index: -1 } };
    expect(statusOf(older, doc(card('a', 'Alpha', ['tag'])))).toEqual({ a: 'matched:a' });
    expect(statusOf(older, doc(card('n', 'Alpha')))).toEqual({ a: 'ambiguous' });
  });
});

describe('remapping a job for review', () => {
  it('rewrites moved ids everywhere, drops lost cards from the request and names what changed', () => {
    const before = doc(card('id-a1', 'Alpha'), card('id-b2', 'Bravo'), card('id-c3', 'Charlie'));
    const messages = [{ role: 'user', content: '[card:id-a1] Book › Draft\nAlpha\n\n[card:id-b2] Book › Draft\nBravo\n\n[card:id-c3] Book › Draft\nCharlie' }];
    const sent = buildSentCards(messages.map((m) => m.content), before, settings);
    const finished = job('j', {
      request: { mode: 'rewrite', cardId: 'id-a1', cardIds: ['id-a1', 'id-b2', 'id-c3'], boardIndex: 0, columnIndex: 0, itemIndex: 0 },
      snapshot: { messages },
      sentCards: sent,
      result: { text: '{"rewrites":[{"cardId":"id-a1","text":"A"}]}', finishReason: 'stop', inputTokens: 1, outputTokens: 1, cost: null },
    });
    // a was deleted and re-created lower down; b was edited; c is gone.
    const after = doc(card('id-b2', 'Bravo!'), card('id-x5', 'Xray'), card('id-n4', 'Alpha'));
    const remapped = remapJob(finished, after, settings);
    expect(remapped.request).toMatchObject({ cardId: 'id-n4', cardIds: ['id-n4'], boardIndex: 0, columnIndex: 0, itemIndex: 2 });
    expect((remapped.snapshot as { messages: { content: string }[] }).messages[0]!.content.startsWith('[card:id-n4] ')).toBe(true);
    expect(remapped.resultText).toBe('{"rewrites":[{"cardId":"id-n4","text":"A"}]}');
    expect(remapped.changedTitles).toEqual(['Bravo', 'Charlie']);
  });
});
