import { describe, expect, it } from 'vitest';
import type { Card } from '../document';
import { boardNameBase, uniqueBoardName, uniqueColumnName } from './names';
import { sortColumnItems } from './sorting';
import { applyAll, documentFrom, texts } from './testDocuments';

const NOW = new Date(2024, 5, 15, 12, 0, 0);

function card(text: string, fields: Partial<Card> = {}): Card {
  return { id: text, text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...fields };
}

describe('sorting by due date and importance', () => {
  it.each([
    { name: 'nothing dated or important stays as it is', cards: [card('b'), card('a')], expected: null },
    { name: 'two overdue cards sort by their date', cards: [card('later', { dueDate: '2024-06-10' }), card('earlier', { dueDate: '2024-06-01' })], expected: ['earlier', 'later'] },
    { name: 'an overdue card comes before a card due later', cards: [card('soon', { dueDate: '2024-06-20' }), card('late', { dueDate: '2024-06-14' })], expected: ['late', 'soon'] },
    { name: 'a date-time earlier today is overdue', cards: [card('tomorrow', { dueDate: '2024-06-16' }), card('this morning', { dueDate: '2024-06-15T09:00:00' })], expected: ['this morning', 'tomorrow'] },
    { name: 'a date-time later today is not', cards: [card('evening', { dueDate: '2024-06-15T20:00:00' }), card('overdue', { dueDate: '2024-06-01' })], expected: ['overdue', 'evening'] },
    { name: 'dated cards before important undated ones', cards: [card('urgent', { important: 3 }), card('dated', { dueDate: '2030-01-01' })], expected: ['dated', 'urgent'] },
    { name: 'importance decides among undated cards, highest first', cards: [card('low', { important: 1 }), card('high', { important: 3 })], expected: ['high', 'low'] },
    { name: 'ranked cards first, the others after them in their order', cards: [card('plain 1'), card('ranked', { important: 1 }), card('plain 2')], expected: ['ranked', 'plain 1', 'plain 2'] },
    { name: 'equal keys keep their order', cards: [card('x', { important: 2 }), card('y', { important: 2 })], expected: null },
  ])('$name', ({ cards, expected }) => {
    const sorted = sortColumnItems(cards, NOW);
    if (expected === null) expect(sorted).toBe(cards);
    else expect(sorted.map((c) => c.text)).toEqual(expected);
  });

  it('moves a group with its members by its head card', () => {
    const cards = [card('plain'), card('group', { kind: 'group', important: 2 }), card('member', { groupId: 'group' })];
    expect(sortColumnItems(cards, NOW).map((c) => c.text)).toEqual(['group', 'member', 'plain']);
  });

  it('sorts every column of a board except the archive', () => {
    const doc = documentFrom('# B\n\n## A\n\n* a\n* b ::!\n\n## Archive\n\n* x\n* y ::!!\n');
    const next = applyAll(doc, [{ type: 'SORT_BOARD_ITEMS', boardIndex: 0 }], { now: NOW });
    expect(texts(next.boards[0], 0)).toEqual(['b', 'a']);
    expect(texts(next.boards[0], 1)).toEqual(['x', 'y']);
  });
});

describe('unique names', () => {
  const board = (...names: string[]) => ({ columns: names.map((name) => ({ name })) as never });

  it.each([
    { name: 'a free name is kept, trimmed', columns: ['Ideas'], wanted: '  Draft ', expected: 'Draft' },
    { name: 'a taken name gets the first free number from 2', columns: ['Ideas'], wanted: 'Ideas', expected: 'Ideas 2' },
    { name: 'numbers already used are skipped', columns: ['Ideas', 'Ideas 2', 'Ideas 3'], wanted: 'Ideas', expected: 'Ideas 4' },
    { name: 'an empty name becomes Column', columns: [], wanted: '  ', expected: 'Column' },
    { name: 'an empty name next to a Column is numbered', columns: ['Column'], wanted: '', expected: 'Column 2' },
  ])('column: $name', ({ columns, wanted, expected }) => {
    expect(uniqueColumnName(board(...columns), wanted)).toBe(expected);
  });

  it.each([
    { name: 'the first copy is number 1', boards: ['Act One'], wanted: 'Act One', expected: 'Act One(1)' },
    { name: 'the smallest free number is taken', boards: ['Act One', 'Act One(1)', 'Act One(3)'], wanted: 'Act One', expected: 'Act One(2)' },
    { name: 'a copy of a copy counts on the same base', boards: ['Act One', 'Act One(1)'], wanted: 'Act One(1)', expected: 'Act One(2)' },
    { name: 'a name of only a number keeps it as base', boards: ['(3)'], wanted: '(3)', expected: '(3)(1)' },
    { name: 'an empty name becomes Board', boards: [], wanted: ' ', expected: 'Board(1)' },
    { name: 'other bases do not count', boards: ['Act Two(1)'], wanted: 'Act One', expected: 'Act One(1)' },
  ])('board: $name', ({ boards, wanted, expected }) => {
    expect(uniqueBoardName(boards.map((name) => ({ name })), wanted)).toBe(expected);
  });

  it('takes a trailing parenthesised number off for the base', () => {
    expect(boardNameBase(' Act One(12) ')).toBe('Act One');
  });
});
