import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { collectContributedCommands } from '../../command-palette';
import { testContext } from '../../command-palette/testing';
import type { QuickExport } from '../model/preferences';
import { board, card, column } from '../commands/testState';
import { useMapExportCommands } from './exportCommands';
import { createMapSelection } from './selectionStore';

// The Notes column is left out of the board's export.
const boards = [
  board(
    'b1',
    'Tale',
    [
      column('c1', 'Act', [card('A', 'Alpha'), card('G', '# Group', [], { kind: 'group' }), card('M', 'Member', [], { groupId: 'G' }), card('B', 'Bravo')]),
      column('c2', 'Notes', [card('N', 'Note')]),
    ],
    { exportColumns: { Notes: false } },
  ),
];

interface Case {
  selected?: string[];
  path?: string[] | null;
  editing?: boolean;
  quick?: QuickExport;
}

function setUp({ selected = [], path = null, editing = false, quick = 'clipboard-text' }: Case) {
  const selection = createMapSelection();
  selection.getState().select(selected);
  const exportCards = vi.fn();
  function Host() {
    useMapExportCommands({ boards, selection, editing, pathCards: path, activeBoard: boards[0]!, quickExport: quick, exportCards });
    return null;
  }
  render(<Host />);
  const ctx = testContext({}, 'storyMap');
  const command = (id: string) => collectContributedCommands(ctx).find((c) => c.id === id)!;
  return { selection, exportCards, command, ctx };
}

describe('exporting cards from the map', () => {
  it.each([
    { id: 'storyMap.copyText', setup: { selected: ['B', 'A'] }, call: [['A', 'B'], 'selection', 'markdown', 'clipboard', {}] },
    { id: 'storyMap.copyPlainText', setup: { selected: ['B', 'G'] }, call: [['B'], 'selection', 'text', 'clipboard', {}] },
    { id: 'storyMap.exportSelection', setup: { selected: ['B', 'A'], quick: 'clipboard-markdown' }, call: [['A', 'B'], 'selection', 'markdown', 'file', {}] },
    { id: 'storyMap.exportPath', setup: { path: ['B', 'A'], quick: 'file-text' }, call: [['B', 'A'], 'path', 'text', 'file', { B: 1, A: 2 }] },
    { id: 'storyMap.exportScope.selection', setup: { selected: ['A'], quick: 'file-markdown' }, call: [['A'], 'selection', 'markdown', 'file', {}] },
    { id: 'storyMap.exportScope.path', setup: { path: ['M', 'B'], quick: 'clipboard-markdown' }, call: [['M', 'B'], 'path', 'markdown', 'clipboard', { M: 1, B: 2 }] },
    { id: 'storyMap.exportScope.board', setup: {}, call: [['A', 'G', 'M', 'B'], 'board', 'text', 'clipboard', {}] },
  ] as { id: string; setup: Case; call: [string[], string, string, string, Record<string, number>] }[])('$id exports its cards', ({ id, setup, call }) => {
    const { command, ctx, exportCards } = setUp(setup);
    expect(command(id).isAvailable(ctx)).toBe(true);
    command(id).run(ctx);
    const [cards, scope, format, destination, numbers] = exportCards.mock.calls[0]!;
    expect([cards, scope, format, destination, Object.fromEntries(numbers)]).toEqual(call);
  });

  it.each([
    { name: 'no card selected (a group alone)', id: 'storyMap.exportSelection', setup: { selected: ['G'] } },
    { name: 'the linear view shows no story path', id: 'storyMap.exportPath', setup: { selected: ['A'], path: null } },
    { name: 'the story path is empty', id: 'storyMap.exportScope.path', setup: { path: [] } },
    { name: 'a card is being edited', id: 'storyMap.copyText', setup: { selected: ['A'], editing: true } },
    { name: 'a card is being edited, whole board', id: 'storyMap.exportScope.board', setup: { editing: true } },
  ] as { name: string; id: string; setup: Case }[])('is not offered when $name', ({ id, setup }) => {
    const { command, ctx } = setUp(setup);
    expect(command(id).isAvailable(ctx)).toBe(false);
  });

  it('names the scope with its count and the preferred action', () => {
    const { command } = setUp({ path: ['A', 'B', 'A'], quick: 'file-markdown' });
    expect(command('storyMap.exportScope.path').title).toBe('Export cards: Current story path (3) · Save to file… (Markdown)');
  });
});

describe('selecting the story path', () => {
  it.each([
    { name: 'selects the path once per card, in reading order', path: ['B', 'A', 'B'], available: true, after: ['B', 'A'] },
    { name: 'is not offered without path cards', path: [], available: false, after: ['N'] },
    { name: 'is not offered while no path is shown', path: null, available: false, after: ['N'] },
  ])('$name', ({ path, available, after }) => {
    const { command, ctx, selection } = setUp({ selected: ['N'], path });
    expect(command('storyMap.selectPath').isAvailable(ctx)).toBe(available);
    if (available) command('storyMap.selectPath').run(ctx);
    expect(selection.getState().ids).toEqual(after);
    if (available) expect(selection.getState().exact).toBe(true);
  });
});
