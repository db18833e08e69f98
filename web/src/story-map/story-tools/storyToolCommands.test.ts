import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { DocumentSession } from '../../document-state';
import { applyMapActions } from '../../editing';
import { initTranslations } from '../../i18n';
import type { MapSelectionStore } from '../canvas/selectionStore';
import { cardIn, fourScenes } from '../commands/testState';
import type { MapNode } from '../model/types';
import type { StoryEngineState } from '../commands';
import type { StoryMapStore } from '../store/storyMapStore';
import { addSceneAt, runOnMap } from './storyToolCommands';
import { board, card, column, stateOf } from '../commands/testState';

beforeAll(() => {
  initTranslations('en');
});

function mapOf(initial: StoryEngineState) {
  let state = initial;
  const notify = vi.fn();
  const select = vi.fn();
  const session = {
    getState: () => state,
    notify,
    dispatch: (action: { actions: never[]; expectedBoards: never[] }) => {
      const result = applyMapActions({ boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false }, action.actions, action.expectedBoards);
      if (result.applied) state = { ...state, boards: result.document.boards, settings: result.document.settings };
    },
  } as unknown as DocumentSession;
  // The layout draws every container where the document has it: nothing pending.
  const placed = { D: { parentId: 'c1' }, c1: { parentId: 'b1' }, b1: { parentId: null } };
  const store = { layout: { nodes: placed, identity: placed } } as unknown as StoryMapStore;
  const selection = { getState: () => ({ ids: [], select }) } as unknown as MapSelectionStore;
  return { options: { session, store, selection }, notify, select, current: () => state };
}

describe('story commands from the map', () => {
  it('writes a scene after the selected card and selects it', () => {
    const map = mapOf(fourScenes());
    runOnMap(map.options, { type: 'addScene', text: 'New scene', afterId: 'D' });
    expect(map.notify.mock.calls).toEqual([]);
    const created = map.select.mock.calls[0]![0][0] as string;
    expect(cardIn(map.current(), created).text).toBe('New scene');
    expect(map.notify).not.toHaveBeenCalled();
  });

  it('shows a refusal and leaves the document as it was', () => {
    const map = mapOf(fourScenes());
    const before = map.current();
    runOnMap(map.options, { type: 'connect', id: 'B', targetId: 'A' });
    expect(map.notify).toHaveBeenCalledWith('This connection would create a cycle. Use an advanced loop instead.');
    expect(map.current()).toBe(before);
    expect(map.select).not.toHaveBeenCalled();
  });
});

describe('a scene added at a point of the canvas', () => {
  it.each([
    { name: 'goes into the column under the point', point: { x: 450, y: 120 }, column: 1 },
    { name: 'goes where the story commands put it off every column', point: { x: 2000, y: 2000 }, column: 0 },
  ])('$name', ({ point, column: expected }) => {
    const two = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story'])]), column('c2', 'Later', [card('B', 'Bravo', ['story'])])])]);
    const map = mapOf(two);
    const frame = (parentId: string | null, kind: MapNode['kind'], x: number, width: number): MapNode => ({ kind, parentId, x, y: 0, width, height: 600, collapsed: false });
    const nodes = { b1: frame(null, 'board', 0, 900), c1: frame('b1', 'column', 0, 400), c2: frame('b1', 'column', 400, 400), A: frame('c1', 'card', 20, 290), B: frame('c2', 'card', 20, 290) };
    Object.assign(map.options.store, { layout: { nodes, identity: nodes }, subscribe: () => () => undefined });
    addSceneAt(map.options, point);
    const created = map.select.mock.calls[0]![0][0] as string;
    const columns = map.current().boards[0]!.columns.map((c) => c.items.map((i) => i.id));
    expect(columns[expected]).toContain(created);
  });
});
