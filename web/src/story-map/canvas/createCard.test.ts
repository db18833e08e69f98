import { describe, expect, it } from 'vitest';
import type { DocumentSession, DocumentWindowState } from '../../document-state';
import { applyDocumentAction } from '../../editing/applyDocumentAction';
import { initTranslations } from '../../i18n';
import { board, card, column, stateOf } from '../commands/testState';
import type { MapNode } from '../model/types';
import type { StoryMapStore } from '../store/storyMapStore';
import { addCardAt } from './createCard';

initTranslations('en');

const frame = (parentId: string | null, kind: MapNode['kind'], x: number, y: number, width: number, height: number): MapNode => ({ kind, parentId, x, y, width, height, collapsed: false });

describe('adding at a point of the canvas', () => {
  it.each([
    { name: 'a card at a group joins it after its last member', kind: 'card' as const, items: ['A', 'G', 'M', 'new', 'C'], groupId: 'G' },
    { name: 'a group at a group goes to the end of its column, as groups do not nest', kind: 'group' as const, items: ['A', 'G', 'M', 'C', 'new'], groupId: null },
  ])('$name', ({ kind, items, groupId }) => {
    let state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha'), card('G', '# Group', [], { kind: 'group' }), card('M', 'Member', [], { groupId: 'G' }), card('C', 'Charlie')])])]) as unknown as DocumentWindowState;
    const session = {
      getState: () => state,
      notify: () => undefined,
      dispatch: (action: never) => {
        const result = applyDocumentAction({ boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false } as never, action);
        if (result.applied) state = { ...state, boards: result.document.boards };
      },
    } as unknown as DocumentSession;
    const nodes = { b1: frame(null, 'board', 0, 0, 900, 900), c1: frame('b1', 'column', 0, 0, 400, 900), G: frame('c1', 'group', 20, 200, 360, 400) };
    const store = { layout: { nodes }, subscribe: () => () => undefined } as unknown as StoryMapStore;
    // The document changes at once; drawing the new card waits for the map, which this test does not run.
    void addCardAt(store, session, { x: 200, y: 400 }, kind);
    const after = state.boards[0]!.columns[0]!.items;
    const added = after.find((i) => !['A', 'G', 'M', 'C'].includes(i.id))!;
    expect(after.map((i) => (i === added ? 'new' : i.id))).toEqual(items);
    expect(added.kind).toBe(kind);
    expect(added.groupId).toBe(groupId);
  });
});
