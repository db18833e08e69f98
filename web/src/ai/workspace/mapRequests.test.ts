import { describe, expect, it } from 'vitest';
import { parseBoardDocument } from '../../document';
import { mapAskRequest, mapRewriteRequest, mapScope } from './mapRequests';

const doc = parseBoardDocument(`# Plot

## Act one

* The keeper wakes
* The storm rises

## Act two

* The ship is lost

## Archive

* Old idea
`);
const boards = doc.boards;
const [one, two] = boards[0]!.columns;
const ids = { board: boards[0]!.id, one: one!.id, two: two!.id, wakes: one!.items[0]!.id, storm: one!.items[1]!.id, ship: two!.items[0]!.id };
const state = { boards, activeBoard: 0, focusedColumnIndex: 1 };

describe('requests from the story map', () => {
  it.each([
    { name: 'nothing selected', selected: [], kind: 'map', cards: ['wakes', 'storm', 'ship'], context: null, onlyCards: false },
    { name: 'one column', selected: ['two'], kind: 'column', cards: ['ship'], context: 'column: Act two', onlyCards: false },
    { name: 'a board', selected: ['board'], kind: 'board', cards: ['wakes', 'storm', 'ship'], context: 'board: Plot', onlyCards: false },
    { name: 'a card and a column', selected: ['ship', 'one'], kind: 'cards', cards: ['ship', 'wakes', 'storm'], context: 'column: Act one', onlyCards: false },
    { name: 'two cards', selected: ['storm', 'wakes'], kind: 'cards', cards: ['storm', 'wakes'], context: null, onlyCards: true },
  ])('$name', ({ selected, kind, cards, context, onlyCards }) => {
    const scope = mapScope(boards, selected.map((k) => ids[k as keyof typeof ids]));
    expect(scope.kind).toBe(kind);
    expect(scope.cardIds).toEqual(cards.map((k) => ids[k as keyof typeof ids]));
    expect(scope.contextText).toBe(context);
    expect(scope.onlyCards).toBe(onlyCards);
  });

  it('asks at the anchor card with the map scope, and offers Rewrite only for cards', () => {
    const cards = mapScope(boards, [ids.storm]);
    expect(mapAskRequest(state, cards, 'Cards · 1 card · current')).toMatchObject({
      mode: 'answer', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 1, cardId: ids.storm, cardIds: [ids.storm], contextKind: 'selection', scopeLabel: 'Cards · 1 card · current',
    });
    expect(mapRewriteRequest(state, cards, 'x')).toMatchObject({ mode: 'rewrite', cardText: 'The storm rises' });
    const whole = mapScope(boards, []);
    expect(mapAskRequest(state, whole, 'x')).toMatchObject({ scopeKind: 'map', boardIndex: 0, columnIndex: 1, itemIndex: null, cardId: null });
    expect(mapRewriteRequest(state, whole, 'x')).toBeNull();
    expect(mapRewriteRequest(state, mapScope(boards, [ids.one]), 'x')).toBeNull();
  });
});
