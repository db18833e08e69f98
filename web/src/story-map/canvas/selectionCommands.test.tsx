import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { collectContributedCommands } from '../../command-palette';
import { testContext } from '../../command-palette/testing';
import type { DocumentSession, DocumentWindowState } from '../../document-state';
import { applyDocumentAction } from '../../editing/applyDocumentAction';
import { readCardClipboard } from '../../workspace-commands/cardClipboard';
import { board, card, column, stateOf } from '../commands/testState';
import type { StoryMapStore } from '../store/storyMapStore';
import { groupingOf, useMapSelectionCommands } from './selectionCommands';
import { createMapSelection } from './selectionStore';

const boards = () => [
  board('b1', 'Tale', [
    column('c1', 'Act', [card('A', 'Alpha'), card('B', 'Bravo'), card('G', '# Group', [], { kind: 'group' }), card('M', 'Member', [], { groupId: 'G' }), card('C', 'Charlie')]),
    column('c2', 'Other', [card('D', 'Delta')]),
  ]),
];

describe('grouping the selection', () => {
  it.each([
    { name: 'loose cards of one column are grouped', ids: ['C', 'A'], expected: 'group' },
    { name: 'one group is ungrouped', ids: ['G'], expected: 'ungroup' },
    { name: 'cards of two columns cannot be grouped', ids: ['A', 'D'], expected: null },
    { name: 'a card already in a group cannot be grouped again', ids: ['A', 'M'], expected: null },
    { name: 'a group and a card together are neither', ids: ['G', 'A'], expected: null },
    { name: 'a column is no card', ids: ['c1'], expected: null },
  ])('$name', ({ ids, expected }) => {
    expect(groupingOf(boards(), ids)?.kind ?? null).toBe(expected);
  });
});

function setUp(readOnly = false) {
  let state = { ...stateOf(boards()), readOnly } as unknown as DocumentWindowState;
  const session = {
    getState: () => state,
    notify: vi.fn(),
    dispatch: (action: never) => {
      const result = applyDocumentAction({ boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false } as never, action);
      if (result.applied) state = { ...state, boards: result.document.boards };
    },
  } as unknown as DocumentSession;
  const nodes = Object.fromEntries(['A', 'B', 'C', 'D', 'M'].map((id) => [id, { kind: 'card' }]).concat([['G', { kind: 'group' }]]));
  const store = { layout: { nodes } } as unknown as StoryMapStore;
  const selection = createMapSelection();
  const asked = vi.fn((_ids: string[], confirm: () => void) => confirm());
  function Host() {
    useMapSelectionCommands({ store, session, selection, onAskDelete: asked });
    return null;
  }
  render(<Host />);
  const command = (id: string) => collectContributedCommands(testContext(state, 'storyMap')).find((c) => c.id === id)!;
  const texts = () => state.boards[0]!.columns.map((c) => c.items.map((i) => i.id));
  return { selection, asked, command, texts, ctx: () => testContext(state, 'storyMap') };
}

describe('deleting the selected cards', () => {
  it('removes exactly the confirmed cards, groups and columns staying', () => {
    const { selection, asked, command, texts, ctx } = setUp();
    selection.getState().select(['A', 'C', 'G', 'D']);
    expect(command('storyMap.delete').isAvailable(ctx())).toBe(true);
    command('storyMap.delete').run(ctx());
    expect(asked).toHaveBeenCalledWith(['A', 'C', 'D'], expect.any(Function));
    expect(texts()).toEqual([['B', 'G', 'M'], [], []]);
    expect(selection.getState().ids).toEqual([]);
  });

  it('is not offered in a read-only document', () => {
    const { selection, command, ctx } = setUp(true);
    selection.getState().select(['A']);
    expect(command('storyMap.delete').isAvailable(ctx())).toBe(false);
    expect(command('storyMap.group').isAvailable(ctx())).toBe(false);
  });
});

describe('copying and cutting the selected cards', () => {
  const copied = () => readCardClipboard().cards.map((c) => c.text);

  it('copies a selected group with its members; cut copies and removes only the cards', () => {
    const { selection, command, texts, ctx } = setUp();
    selection.getState().select(['G', 'A']);
    command('storyMap.copy').run(ctx());
    expect(copied()).toEqual(['Alpha', '# Group', 'Member']);
    command('storyMap.cut').run(ctx());
    expect(copied()).toEqual(['Alpha']);
    expect(texts()).toEqual([['B', 'G', 'M', 'C'], ['D'], []]);
  });
});
