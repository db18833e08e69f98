import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Board, type Card } from '../../document';
import { board, card, column } from '../../story/testBoards';
import type { AiBatchJob } from './jobs';
import { remapJob } from './remapJob';
import { jobVerdict, rewriteRows, rowSummary } from './rewriteRows';
import { buildSentCards } from './sentCards';
import { job } from './testJobs';

const settings = createDefaultDocumentSettings();
const doc = (...cards: Card[]): Board[] => [board('b', 'Book', [column('c', 'Draft', cards)])];
const sent = doc(card('a', 'Alpha'), card('b', 'Bravo'), card('c', 'Charlie'), card('d', 'Delta'));
const sentCards = buildSentCards(['a', 'b', 'c', 'd'].map((id) => `[card:${id}] Book › Draft\n`), sent, settings);
const rewrite = (text: string, cardIds = ['a', 'b', 'c', 'd']): AiBatchJob =>
  job('j', { status: 'completed', request: { mode: 'rewrite', cardIds }, sentCards, result: { text, finishReason: 'stop', inputTokens: 1, outputTokens: 1, cost: null } });
const reply = (...rewrites: object[]) => JSON.stringify({ rewrites });
const rowsOf = (j: AiBatchJob, boards: Board[]) => rewriteRows(j, remapJob(j, boards, settings).resolutions, boards, settings);
const brief = (rows: ReturnType<typeof rowsOf>) => rows.map((r) => (r.reason ? `${r.sentId}:${r.status}:${r.reason}` : `${r.sentId}:${r.status}`));

describe('a several-card rewrite back from a batch', () => {
  it('rows every sent card once: ready, unchanged, or why not', () => {
    const j = rewrite(reply({ cardId: 'a', text: '  Alpha, rewritten\n' }, { cardId: 'b', text: 'Bravo' }, { cardId: 'c', text: 'one' }, { cardId: 'c', text: 'two' }, { cardId: 'zz', text: 'stray' }, { text: 'no id' }), ['a', 'b', 'c', 'd', 'a']);
    const rows = rowsOf(j, sent);
    expect(brief(rows)).toEqual(['a:ready', 'b:unchanged', 'c:invalid:ai.batch.rewrite.returnedTwice', 'd:invalid:ai.batch.rewrite.notReturned']);
    expect(rows[0]).toMatchObject({ title: 'Alpha', cardId: 'a', before: 'Alpha', replacement: 'Alpha, rewritten' });
  });

  it.each([
    { name: 'a reply that is no rewrite JSON', text: 'Sure! Here you go.', row: 'a:invalid:ai.batch.rewrite.unreadable' },
    { name: 'a fenced reply', text: '```json\n' + reply({ cardId: 'a', text: 'Alpha again' }) + '\n```', row: 'a:ready' },
    { name: 'a blank text', text: reply({ cardId: 'a', text: '   ' }), row: 'a:invalid:ai.feedback.cardRequired' },
    { name: 'a text that is not a string', text: reply({ cardId: 'a', text: 7 }), row: 'a:invalid:ai.feedback.cardRequired' },
    { name: 'a text that adds a tag', text: reply({ cardId: 'a', text: 'Alpha #late' }), row: 'a:invalid:ai.feedback.proseOnly' },
  ])('$name', ({ text, row }) => {
    expect(brief(rowsOf(rewrite(text, ['a', 'b']), sent))[0]).toBe(row);
  });

  it('marks cards that changed, went or are no longer cards since sending', () => {
    const now = [board('b', 'Book', [column('c', 'Draft', [card('a', 'Alpha, edited'), { ...card('b', 'Bravo'), kind: 'group' } as Card, card('c', 'Charlie')])])];
    const rows = rowsOf(rewrite(reply({ cardId: 'a', text: 'x' }, { cardId: 'b', text: 'y' }, { cardId: 'c', text: 'z' }, { cardId: 'd', text: 'w' })), now);
    expect(brief(rows)).toEqual(['a:changed', 'b:changed', 'c:ready', 'd:missing']);
    expect(rowSummary(rows, (k, v) => `${k.split('.').pop()}=${v!.count}`)).toBe('ready=1 · changed=2 · missing=1');
  });
});

describe('what the jobs dialog says of a finished job', () => {
  const plan = (value: unknown) => JSON.stringify(value);
  const edit = (text: string, cards = sentCards) =>
    job('e', { status: 'completed', request: { mode: 'edit', cardIds: ['a'] }, sentCards: cards, result: { text, finishReason: 'stop', inputTokens: 1, outputTokens: 1, cost: null } });
  it.each([
    { name: 'a rewrite whose cards all still fit', job: rewrite(reply({ cardId: 'a', text: 'A' }, { cardId: 'b', text: 'Bravo' }, { cardId: 'c', text: 'C' }, { cardId: 'd', text: 'D' })), boards: sent, verdict: null },
    { name: 'a rewrite with a card it did not return', job: rewrite(reply({ cardId: 'a', text: 'A' })), boards: sent, verdict: 'ai.batch.status.attention' },
    { name: 'a one-card rewrite whose card changed', job: rewrite(reply({ cardId: 'a', text: 'A' }), ['a']), boards: doc(card('a', 'Alpha!'), card('b', 'Bravo'), card('c', 'Charlie'), card('d', 'Delta')), verdict: 'ai.batch.status.attention' },
    { name: 'an edit plan with steps', job: edit(plan({ steps: [{ op: 'add_tags', cardId: 'a', tags: ['x'] }] })), boards: sent, verdict: null },
    { name: 'an edit plan that only asks', job: edit(plan({ steps: [], questions: ['Which act?'] })), boards: sent, verdict: 'ai.batch.status.questions' },
    { name: 'an empty edit plan', job: edit(plan({ steps: [] })), boards: sent, verdict: 'ai.batch.status.empty' },
    { name: 'an unreadable edit plan', job: edit('not a plan'), boards: sent, verdict: 'ai.batch.status.invalid' },
    { name: 'an edit whose sent card went away', job: edit(plan({ steps: [] })), boards: doc(card('b', 'Bravo')), verdict: 'ai.batch.status.attention' },
    { name: 'an answer', job: { ...rewrite('Whatever'), request: { mode: 'answer' } }, boards: doc(), verdict: null },
  ])('$name: $verdict', ({ job: j, boards, verdict }) => {
    expect(jobVerdict(j, boards, settings)).toBe(verdict);
  });
});
