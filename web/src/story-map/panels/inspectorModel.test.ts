import { describe, expect, it } from 'vitest';
import { board, card, column, stateOf } from '../commands/testState';
import { cardInspector } from './inspectorModel';
import { analysisOf } from './testMap';

const titles = (links: readonly { title: string }[]) => links.map((l) => l.title);

// Alpha offers Bravo and itself; Charlie offers Bravo.
const branching = () =>
  stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [
        card('A', 'Alpha', ['story', 'story/start', 'id/a', 'type/choice', 'choice/x/b/Go on', 'choice/y/a/Again']),
        card('B', 'Bravo', ['story', 'id/b', 'type/ending']),
        card('C', 'Charlie', ['story', 'id/c', 'type/choice', 'choice/z/b/Join']),
      ]),
    ]),
  ]);

describe('the card inspector', () => {
  it('gives each of several cards inspected together its own connections; a card leading to itself is next, not previous', () => {
    const state = branching();
    const inspect = cardInspector(state.boards, analysisOf(state));
    const rows = ['A', 'B', 'C', 'missing'].map((id) => {
      const inspected = inspect(id);
      return inspected && { title: inspected.title, previous: titles(inspected.previous), next: titles(inspected.next), choices: inspected.choices.map((c) => c.targetTitle) };
    });
    expect(rows).toEqual([
      { title: 'Alpha', previous: [], next: ['Bravo', 'Alpha'], choices: ['Bravo', 'Alpha'] },
      { title: 'Bravo', previous: ['Alpha', 'Charlie'], next: [], choices: [] },
      { title: 'Charlie', previous: [], next: ['Bravo'], choices: ['Bravo'] },
      null,
    ]);
  });
});
