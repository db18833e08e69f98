import { describe, expect, it, vi } from 'vitest';
import { idOf, layoutOf, parsed, placeAt, TWO_COLUMNS } from '../../story-map/arrange/testDocument';
import type { StoryMapLayout } from '../../story-map/model/types';
import type { AiRequest } from '../workspace/requests';
import { sameArrangement, storyPendingIds, storyRequestOnMap, withMapLayout, type MapLayoutSource } from './mapLayoutHooks';

const doc = parsed(TWO_COLUMNS);
const made = layoutOf(doc);
const opening = idOf(doc.boards, 'Opening');
const actTwo = idOf(doc.boards, 'Act Two');
/** Opening sits in Act Two on the map, but not yet in the document. */
const movedOut = (l: StoryMapLayout): StoryMapLayout => ({ ...l, nodes: { ...l.nodes, [opening]: { ...l.nodes[opening]!, parentId: actTwo } } });

describe('the layout a map request was made with', () => {
  it.each([
    { name: 'the same layout', later: made, same: true },
    { name: 'only the viewport moved', later: { ...made, viewport: { x: 40, y: -8, zoom: 2 } }, same: true },
    { name: 'an editor was resized', later: { ...made, nodes: { ...made.nodes, [opening]: { ...made.nodes[opening]!, editorSize: { width: 500, height: 400 } } } }, same: true },
    { name: 'a card was dragged', later: placeAt(made, opening, 900, 900), same: false },
    { name: 'a card waits to move to another column', later: movedOut(made), same: false },
    { name: 'an order change waits', later: { ...made, orderDirty: [actTwo] }, same: false },
  ])('$name: still the same $same', ({ later, same }) => {
    expect(sameArrangement(made, later)).toBe(same);
  });

  const source = (layout: { current: StoryMapLayout | null }) => {
    const map = { layout: () => layout.current, boards: () => doc.boards, followBoards: vi.fn<MapLayoutSource['followBoards']>(), select: vi.fn<MapLayoutSource['select']>() };
    return map satisfies MapLayoutSource;
  };
  const request: AiRequest = { mode: 'rewrite', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: opening };

  it('accepts the apply only while the map keeps that layout, and asks the caller too', () => {
    const live = { current: made as StoryMapLayout | null };
    const held = withMapLayout(request, source(live));
    expect(held.storyLayout).toBe(made);
    expect(held.canApply!()).toBe(true);
    live.current = placeAt(made, opening, 900, 900);
    expect(held.canApply!()).toBe(false);
    live.current = null;
    expect(held.canApply!()).toBe(false);
    live.current = made;
    expect(withMapLayout({ ...request, canApply: () => false }, source(live)).canApply!()).toBe(false);
  });

  it('places created cards against the new boards and selects the new scene', () => {
    const map = source({ current: made });
    const applied = vi.fn();
    const held = withMapLayout({ ...request, onApplied: applied }, map);
    held.onStoryApplied!({ selectedId: 'new-scene' } as never);
    held.onApplied!('done');
    expect(map.select).toHaveBeenCalledWith(['new-scene']);
    expect(map.followBoards).toHaveBeenCalledWith(doc.boards);
    expect(applied).toHaveBeenCalledWith('done');
  });

  it('hands a story proposal back to the map for its review, then opens it again from the new layout', () => {
    const layout = { current: movedOut(made) as StoryMapLayout | null };
    const reviewed: (() => void)[] = [];
    const map = { ...source(layout), reviewStructure: vi.fn((then: () => void) => void reviewed.push(then)) };
    const open = vi.fn<(request: AiRequest) => void>();
    const story: AiRequest = { ...request, mode: 'edit', instruction: 'Continue.', storyTask: { intent: 'continue', anchorId: opening, cardIds: [opening], parentId: opening } };
    const first = storyRequestOnMap(story, map, open);
    expect(first.canApply!()).toBe(true);

    first.onReviewStructure!({ source: '{"scenes":[]}', instruction: 'Continue, briefly.' });
    expect(open).not.toHaveBeenCalled();
    // The review applied the moves: the map is arranged anew.
    layout.current = made;
    reviewed[0]!();
    const again = open.mock.calls[0]![0];
    expect(again).toMatchObject({ storySource: '{"scenes":[]}', instruction: 'Continue, briefly.', storyLayout: made, storyTask: story.storyTask });
    expect(again.canApply!()).toBe(true);
    expect(first.canApply!()).toBe(false);
    expect(again.onReviewStructure).toBeTypeOf('function');
  });

  it('holds back new scenes whose place still waits for a move', () => {
    const task = { intent: 'continue' as const, anchorId: opening, targetId: null, cardIds: [opening], parentId: opening };
    expect(storyPendingIds(task, ['s1'], made)).toEqual([]);
    expect(storyPendingIds(task, ['s1'], movedOut(made))).toEqual([opening]);
    expect(storyPendingIds(task, [], movedOut(made))).toEqual([]);
  });
});
