import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { testContext } from '../../command-palette/testing';
import { initTranslations } from '../../i18n';
import { board } from '../commands/testState';
import { defaultPreferences, type StoryMapPreferences } from '../model/preferences';
import type { StoryMapLayout } from '../model/types';
import { cueSettings, forgetCueSettings, takeCueSearchRequest } from '../story-tools/cueSettings';
import { viewCommands } from './viewCommands';

beforeAll(() => {
  initTranslations('en');
});
afterEach(() => {
  window.localStorage.clear();
  forgetCueSettings();
});

const boards = [board('b1', 'Tale', []), board('b2', 'Side', []), board('b3', 'Notes', [])];

function mapWith(hidden: Partial<Record<string, boolean>>, preferences: StoryMapPreferences = defaultPreferences()) {
  const nodes = Object.fromEntries(boards.map((b) => [b.id, { kind: 'board', parentId: null, hidden: hidden[b.id] ?? false }]));
  const store = {
    layout: { nodes, preferences } as unknown as StoryMapLayout,
    update: vi.fn((next: StoryMapLayout, _recordUndo?: boolean) => void (store.layout = next)),
    updatePreferences: vi.fn((change: (p: StoryMapPreferences) => StoryMapPreferences) => void (store.layout = { ...store.layout, preferences: change(store.layout.preferences!) })),
  };
  return store;
}

function commandsOf(store: ReturnType<typeof mapWith> | null, editing = false) {
  return viewCommands(testContext({}, 'storyMap'), { store: () => store, boards: () => boards, editing: () => editing });
}

function find(store: ReturnType<typeof mapWith> | null, id: string, editing = false) {
  const found = commandsOf(store, editing).find((c) => c.id === id);
  if (!found) throw new Error(`no command ${id}`);
  return found;
}

const hiddenOf = (layout: StoryMapLayout) => boards.map((b) => !!layout.nodes[b.id]!.hidden);

describe('board visibility commands', () => {
  it.each([
    { name: 'show all brings back every hidden board', id: 'storyMap.showAllBoards', hidden: { b1: true, b3: true }, expected: [false, false, false] },
    { name: 'hide all hides the shown ones', id: 'storyMap.hideAllBoards', hidden: { b2: true }, expected: [true, true, true] },
  ])('$name, as one undoable layout step', ({ id, hidden, expected }) => {
    const store = mapWith(hidden);
    find(store, id).run(testContext());
    expect(hiddenOf(store.layout)).toEqual(expected);
    expect(store.update).toHaveBeenCalledTimes(1);
    expect(store.update.mock.calls[0]![1]).toBe(true);
  });

  it('adds no history step when nothing would change', () => {
    const store = mapWith({});
    find(store, 'storyMap.showAllBoards').run(testContext());
    expect(store.update).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'while a card is edited', store: mapWith({}), editing: true },
    { name: 'before the layout is ready', store: null, editing: false },
  ])('is not offered $name', ({ store, editing }) => {
    expect(find(store, 'storyMap.hideAllBoards', editing).isAvailable(testContext())).toBe(false);
  });
});

describe('cue commands', () => {
  it.each([
    { id: 'storyMap.cues.scope.visible', title: 'Cues scope: Visible boards', key: 'tessmarch.storyMap.cues.scope', value: 'visible' },
    { id: 'storyMap.cues.scope.active', title: 'Cues scope: Active board', key: 'tessmarch.storyMap.cues.scope', value: 'active' },
    { id: 'storyMap.cues.sort.appearance', title: 'Cues sort: By appearance', key: 'tessmarch.storyMap.cues.sort', value: 'appearance' },
  ])('$id writes the panel’s stored $value', ({ id, title, key, value }) => {
    const command = find(null, id);
    expect(command.title).toBe(title);
    expect(command.isAvailable(testContext())).toBe(true);
    command.run(testContext());
    expect(window.localStorage.getItem(key)).toBe(value);
    expect(Object.values(cueSettings())).toContain(value);
  });

  it('the search shows the Cues panel, leaves full width and asks the panel for its search field', () => {
    const store = mapWith({}, { ...defaultPreferences(), fullWidth: 'canvas' });
    const command = find(store, 'storyMap.cues.search');
    expect(command.isAvailable(testContext())).toBe(true);
    command.run(testContext());
    expect(store.layout.preferences!.view.cues).toBe(true);
    expect(store.layout.preferences!.fullWidth).toBeNull();
    expect(takeCueSearchRequest()).toBe(true);
  });
});
