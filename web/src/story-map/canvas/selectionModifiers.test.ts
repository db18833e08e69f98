import { describe, expect, it } from 'vitest';
import { idOf, layoutOf, parsed, TWO_COLUMNS } from '../arrange/testDocument';
import { clickedSelection, clickModifier } from './selectionModifiers';

const doc = parsed(TWO_COLUMNS);
const layout = layoutOf(doc);
const id = (text: string) => idOf(doc.boards, text);
const ids = (...texts: string[]) => texts.map(id);

describe('the modifiers of a click', () => {
  it.each([
    ['a plain click', {}, false, 'replace'],
    ['Shift', { shiftKey: true }, false, 'add'],
    ['Ctrl off Apple', { ctrlKey: true }, false, 'remove'],
    ['Ctrl+Shift off Apple', { ctrlKey: true, shiftKey: true }, false, 'remove'],
    ['Command on Apple', { metaKey: true }, true, 'remove'],
    ['Ctrl on Apple is not the platform modifier', { ctrlKey: true }, true, 'replace'],
  ] as const)('%s', (_name, keys, apple, expected) => {
    expect(clickModifier({ shiftKey: false, ctrlKey: false, metaKey: false, ...keys }, apple)).toBe(expected);
  });
});

describe('the selection after a click', () => {
  it.each([
    ['a click replaces', ['Opening', 'Meeting'], 'Return', 'replace', ['Return']],
    ['Shift adds at the end', ['Opening'], 'Return', 'add', ['Opening', 'Return']],
    ['Shift on a selected card keeps it', ['Opening', 'Return'], 'Opening', 'add', ['Opening', 'Return']],
    ['the modifier removes a card', ['Opening', 'Return'], 'Opening', 'remove', ['Return']],
    ['removing a column drops the cards inside it', ['Act One', 'Opening', 'Return'], 'Act One', 'remove', ['Return']],
    ['removing a card of a selected column leaves its other cards', ['Act One', 'Return'], 'Meeting', 'remove', ['Return', 'Opening', 'Storm']],
    ['removing a card of a selected board leaves every other card', ['Novel'], 'Storm', 'remove', ['Opening', 'Meeting', 'Return', 'Ending']],
    ['removing an unselected card elsewhere changes nothing', ['Opening'], 'Ending', 'remove', ['Opening']],
  ] as const)('%s', (_name, before, clicked, modifier, after) => {
    expect(clickedSelection(layout, ids(...before), id(clicked), modifier)).toEqual(ids(...after));
  });
});
