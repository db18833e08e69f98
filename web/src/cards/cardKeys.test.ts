import { describe, expect, it } from 'vitest';
import { parseBoardDocument, type Board } from '../document';
import { planDuplicate, planLeitnerAnswer, planMove, planMoveToDone, type CardPlace } from './cardCommands';
import { cardKeyCommand, type CardKeyContext } from './cardKeys';

const board: Board = parseBoardDocument(`---
boards:
  Plot:
    ref_column: Notes
---

# Plot

## Notes

* note

## Todo

* one
* ::group Act
    * member a
    * member b
* two

## Done

* finished

## Archive

* old
`).boards[0]!;

const key = (k: string, mods: Partial<Record<'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey', boolean>> = {}, code?: string) => ({
  key: k,
  code,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

const plain: Omit<CardKeyContext, 'apple'> = {
  isGroupHead: false,
  isGroupMember: false,
  inArchive: false,
  leitner: { active: false, revealed: false },
};

describe('keys of a focused card', () => {
  it.each([
    { name: 'Cmd+C copies on Apple', apple: true, event: key('c', { metaKey: true }), command: { type: 'copy' } },
    { name: 'Ctrl+C copies elsewhere', apple: false, event: key('c', { ctrlKey: true }), command: { type: 'copy' } },
    { name: 'Ctrl+C is no copy on Apple', apple: true, event: key('c', { ctrlKey: true }), command: null },
    { name: 'Cmd+X cuts', apple: true, event: key('x', { metaKey: true }), command: { type: 'cut' } },
    { name: 'Enter edits at the end', apple: false, event: key('Enter'), command: { type: 'edit', caret: 'end' } },
    { name: 'Shift+Enter edits at the start', apple: false, event: key('Enter', { shiftKey: true }), command: { type: 'edit', caret: 'start' } },
    { name: 'Escape goes to the column', apple: true, event: key('Escape'), command: { type: 'focusColumn' } },
    { name: 'Backspace archives', apple: true, event: key('Backspace'), command: { type: 'archive' } },
    { name: 'Cmd+Backspace asks to delete', apple: true, event: key('Backspace', { metaKey: true }), command: { type: 'askDelete' } },
    { name: 'Ctrl+Delete asks to delete elsewhere', apple: false, event: key('Delete', { ctrlKey: true }), command: { type: 'askDelete' } },
    { name: 'Cmd+ArrowUp inserts above', apple: true, event: key('ArrowUp', { metaKey: true }), command: { type: 'insert', where: 'above' } },
    { name: 'Ctrl+ArrowDown inserts below elsewhere', apple: false, event: key('ArrowDown', { ctrlKey: true }), command: { type: 'insert', where: 'below' } },
    { name: 'Cmd+Shift+C copies the link', apple: true, event: key('c', { metaKey: true, shiftKey: true }), command: { type: 'copyLink' } },
    { name: 'Cmd+V edits and pastes', apple: true, event: key('v', { metaKey: true }), command: { type: 'editAndPaste' } },
    { name: 'N opens the add editor at the bottom', apple: true, event: key('n', {}, 'KeyN'), command: { type: 'openAddEditor', position: 'bottom' } },
    { name: 'Alt+N opens it at the top', apple: false, event: key('ñ', { altKey: true }, 'KeyN'), command: { type: 'openAddEditor', position: 'top' } },
    { name: 'X sends to done', apple: true, event: key('x'), command: { type: 'moveToDone' } },
    { name: 'Option+X does not', apple: true, event: key('≈', { altKey: true }), command: null },
    { name: 'Option+ArrowDown moves on Apple', apple: true, event: key('ArrowDown', { altKey: true }), command: { type: 'move', direction: 'down' } },
    { name: 'Alt+ArrowRight moves across elsewhere', apple: false, event: key('ArrowRight', { altKey: true }), command: { type: 'move', direction: 'right' } },
    { name: 'Shift+Option+ArrowUp duplicates', apple: true, event: key('ArrowUp', { altKey: true, shiftKey: true }), command: { type: 'duplicate', direction: 'up' } },
    { name: 'PageDown pages', apple: false, event: key('PageDown'), command: { type: 'page', direction: 'down' } },
    { name: 'ArrowDown focuses the next card', apple: false, event: key('ArrowDown'), command: { type: 'focusNeighbour', direction: 'down' } },
    { name: 'ArrowLeft focuses the column to the left', apple: false, event: key('ArrowLeft'), command: { type: 'focusAcross', direction: 'left' } },
    { name: 'Shift+ArrowRight is not a focus move', apple: false, event: key('ArrowRight', { shiftKey: true }), command: null },
  ])('$name', ({ apple, event, command }) => {
    expect(cardKeyCommand(event, { ...plain, apple })).toEqual(command);
  });

  it.each([
    { name: 'Backspace in the archive asks first', ctx: { inArchive: true }, event: key('Backspace'), command: { type: 'askDelete' } },
    { name: 'Space folds a group head', ctx: { isGroupHead: true }, event: key(' '), command: { type: 'toggleGroup' } },
    { name: 'Ctrl+Alt+ArrowUp takes a member out', ctx: { isGroupMember: true }, event: key('ArrowUp', { ctrlKey: true, altKey: true }), command: { type: 'moveOutOfGroup', direction: 'up' } },
    { name: 'Space reveals a Leitner answer', ctx: { leitner: { active: true, revealed: false } }, event: key(' '), command: { type: 'leitnerReveal' } },
    { name: 'Enter answers a revealed card', ctx: { leitner: { active: true, revealed: true } }, event: key('Enter'), command: { type: 'leitnerAnswer' } },
    { name: 'arrows switch the answer', ctx: { leitner: { active: true, revealed: true } }, event: key('ArrowLeft'), command: { type: 'leitnerSwitch' } },
  ])('$name', ({ ctx, event, command }) => {
    expect(cardKeyCommand(event, { ...plain, ...ctx, apple: true })).toEqual(command);
  });
});

describe('card commands as actions', () => {
  const at = (columnIndex: number, itemIndex: number): CardPlace => ({ boardIndex: 0, columnIndex, itemIndex });

  it.each([
    { name: 'a plain card swaps with the card below', action: () => planMove(board, at(1, 0), 'down'), out: { type: 'REORDER_ITEMS', fromIndex: 0, toIndex: 1 } },
    { name: 'a group moves past the next block', action: () => planMove(board, at(1, 1), 'down'), out: { type: 'REORDER_ITEMS', fromIndex: 1, toIndex: 4 } },
    { name: 'a group moves up past the card above', action: () => planMove(board, at(1, 1), 'up'), out: { type: 'REORDER_ITEMS', fromIndex: 1, toIndex: 0 } },
    { name: 'the first member leaves its group upwards', action: () => planMove(board, at(1, 2), 'up'), out: { type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', itemIndex: 2, direction: 'up' } },
    { name: 'a member moves within its group', action: () => planMove(board, at(1, 2), 'down'), out: { type: 'REORDER_ITEMS', fromIndex: 2, toIndex: 3 } },
    { name: 'the top card cannot move up', action: () => planMove(board, at(1, 0), 'up'), out: null },
    { name: 'moving right keeps the index, clamped', action: () => planMove(board, at(1, 4), 'right'), out: { type: 'MOVE_ITEM', toColumn: 2, toIndex: 1, focusMode: 'target' } },
    { name: 'moving left from the first column wraps', action: () => planMove(board, at(0, 0), 'left'), out: { type: 'MOVE_ITEM', toColumn: 2, toIndex: 0 } },
    { name: 'duplicating right from the last regular column wraps', action: () => planDuplicate(board, at(2, 0), 'right'), out: { type: 'DUPLICATE_ITEM', toColumn: 0, toIndex: 0 } },
    { name: 'duplicating a group below lands after its members', action: () => planDuplicate(board, at(1, 1), 'down'), out: { type: 'DUPLICATE_ITEM', toColumn: 1, toIndex: 4 } },
    { name: 'the archive column has no neighbours', action: () => planMove(board, at(3, 0), 'right'), out: null },
    { name: 'X moves to the end of the done column', action: () => planMoveToDone(board, at(1, 0)), out: { type: 'MOVE_ITEM', toColumn: 2, toIndex: 1, focusMode: 'source' } },
    { name: 'a correct answer goes to the next column', action: () => planLeitnerAnswer(board, at(1, 0), true), out: { type: 'MOVE_ITEM', toColumn: 2, toIndex: 1 } },
    { name: 'a wrong answer skips the reference column', action: () => planLeitnerAnswer(board, at(2, 0), false), out: { type: 'MOVE_ITEM', toColumn: 1, toIndex: 5 } },
  ])('$name', ({ action, out }) => {
    const result = action();
    if (out === null) expect(result).toBeNull();
    else expect(result).toMatchObject(out);
  });

  it('moves a selection of plain cards together', () => {
    const items = board.columns[1]!.items;
    const selection = { columnIndex: 1, itemIds: new Set([items[0]!.id, items[4]!.id]) };
    expect(planMove(board, at(1, 0), 'down', selection)).toMatchObject({
      type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN',
      itemIds: [items[0]!.id, items[4]!.id],
      direction: 'down',
    });
  });
});
