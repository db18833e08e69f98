import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { collectContributedCommands } from '../../command-palette';
import { testContext } from '../../command-palette/testing';
import type { DocumentSession } from '../../document-state';
import type { MapNode, StoryMapLayout } from '../model/types';
import type { StoryMapStore } from '../store/storyMapStore';
import { createMapSelection } from './selectionStore';
import { useMapCommands } from './useMapCommands';

const node = (kind: MapNode['kind'], extra: Partial<MapNode> = {}): MapNode => ({ kind, parentId: null, x: 0, y: 0, width: 290, height: 190, collapsed: false, ...extra });

function setUp(selected: string[]) {
  const layout = {
    viewport: { x: 0, y: 0, zoom: 1 },
    nodes: {
      A: node('card'),
      B: node('card', { headerMode: 'title-hidden' }),
      // Short enough that only a header-less card fits in it.
      S: node('card', { headerMode: 'hidden', height: 50 }),
      Z: node('card', { headerMode: 'hidden', height: 52, collapsed: true }),
      G: node('group'),
    },
  } as unknown as StoryMapLayout;
  const store = {
    layout,
    getState: () => ({ canUndo: false, canRedo: false }),
    update: vi.fn((next: StoryMapLayout, _undo?: boolean) => {
      store.layout = next;
    }),
  };
  const selection = createMapSelection();
  selection.getState().select(selected);
  function Host() {
    useMapCommands({ store: store as unknown as StoryMapStore, session: { getState: () => ({ readOnly: false }) } as unknown as DocumentSession, selection, plan: null, onReview: vi.fn(), onDiscard: vi.fn(), onLeave: vi.fn(), onAddToSet: vi.fn(), onEdit: vi.fn() });
    return null;
  }
  render(<Host />);
  const ctx = testContext({}, 'storyMap');
  const command = (id: string) => collectContributedCommands(ctx).find((c) => c.id === id)!;
  return { store, command, ctx, modes: () => Object.fromEntries(['A', 'B', 'S', 'Z', 'G'].map((id) => [id, store.layout.nodes[id]!.headerMode ?? 'full'])) };
}

describe('card header modes of the selection', () => {
  it.each([
    { name: 'cards in other modes offer it', selected: ['A', 'B'], mode: 'hidden', available: true },
    { name: 'cards all in that mode do not', selected: ['S', 'Z'], mode: 'hidden', available: false },
    { name: 'a card without the field counts as full', selected: ['A'], mode: 'full', available: false },
    { name: 'frames have no card header', selected: ['G'], mode: 'title-hidden', available: false },
    { name: 'nothing selected', selected: [], mode: 'full', available: false },
  ])('$name', ({ selected, mode, available }) => {
    const { command, ctx } = setUp(selected);
    expect(command(`storyMap.headerMode.${mode}`).isAvailable(ctx)).toBe(available);
  });

  it('sets the mode on the selected cards only, as one layout undo step', () => {
    const { store, command, ctx, modes } = setUp(['A', 'B', 'G']);
    command('storyMap.headerMode.hidden').run(ctx);
    expect(modes()).toEqual({ A: 'hidden', B: 'hidden', S: 'hidden', Z: 'hidden', G: 'full' });
    expect(store.update).toHaveBeenCalledTimes(1);
    expect(store.update.mock.calls[0]![1]).toBe(true);
  });

  it('full removes the field, and a card too short for its header grows to hold it', () => {
    const { store, command, ctx, modes } = setUp(['B', 'S', 'Z']);
    command('storyMap.headerMode.full').run(ctx);
    expect(modes()).toEqual({ A: 'full', B: 'full', S: 'full', Z: 'full', G: 'full' });
    expect('headerMode' in store.layout.nodes.B!).toBe(false);
    expect(store.layout.nodes.S!.height).toBe(48 + 40);
    // A collapsed card keeps its drawn height.
    expect(store.layout.nodes.Z!.height).toBe(52);
    expect(store.layout.nodes.B!.height).toBe(190);
  });
});
