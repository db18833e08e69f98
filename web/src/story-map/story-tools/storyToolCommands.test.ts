import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { DocumentSession } from '../../document-state';
import { applyMapActions } from '../../editing';
import { initTranslations } from '../../i18n';
import type { MapSelectionStore } from '../canvas/selectionStore';
import { cardIn, fourScenes } from '../commands/testState';
import type { StoryEngineState } from '../commands';
import type { StoryMapStore } from '../store/storyMapStore';
import { runOnMap } from './storyToolCommands';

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
