import { describe, expect, it } from 'vitest';
import { inheritGroupTags, linkStoryNodes, normalizeStoryNodes } from '.';
import { board, card, column } from './testBoards';

const one = (...cards: ReturnType<typeof card>[]) => board('b', 'Board', [column('c', 'Scenes', cards)]);

describe('normalizeStoryNodes', () => {
  it.each([
    ['a label alone is no node and no warning', [['label/x']], [], []],
    ['a cherry-pick alone is no node and no warning', [['cherry-pick/x']], [], []],
    ['a route without a layer', [['route/main']], [], [{ code: 'no-layer', cardId: 'k0' }]],
    ['both layers', [['story', 'author-only']], ['author-only'], [{ code: 'multi-layer', cardId: 'k0' }]],
    ['two routes', [['story', 'route/a', 'route/b']], [], [{ code: 'multi-route', cardId: 'k0', detail: 'a, b' }]],
    ['an unknown type', [['story', 'type/cutscene']], ['story'], [{ code: 'unknown-type', cardId: 'k0', detail: 'cutscene' }]],
    ['type/standard keeps a card out', [['story', 'type/standard']], [], []],
    [
      'two ids on one card',
      [['story', 'id/a', 'id/b']],
      ['story'],
      [{ code: 'duplicate-id', cardId: 'k0', detail: 'multiple #id tags on one card: a, b' }],
    ],
    [
      'one id on two cards',
      [['story', 'id/a'], ['story', 'id/a']],
      ['story', 'story'],
      [
        { code: 'duplicate-id', cardId: 'k0', detail: 'nodeId "a" assigned to 2 cards' },
        { code: 'duplicate-id', cardId: 'k1', detail: 'nodeId "a" assigned to 2 cards' },
      ],
    ],
    ['an unknown predecessor', [['story', 'from/nowhere']], ['story'], [{ code: 'unresolved-from', cardId: 'k0', detail: 'nowhere' }]],
    [
      'cherry-picks',
      [['story', 'id/a'], ['story', 'cherry-pick/a'], ['story', 'cherry-pick/zz'], ['story', 'route/r', 'cherry-pick/a', 'merge/main']],
      ['story', 'story', 'story', 'story'],
      [
        { code: 'cherry-pick-same-route', cardId: 'k1', detail: 'a' },
        { code: 'unresolved-cherry-pick', cardId: 'k2', detail: 'zz' },
        { code: 'cherry-pick-merge-conflict', cardId: 'k3', detail: 'a' },
      ],
    ],
    ['an automatic reuse is no conflict', [['story', 'id/a'], ['story', 'cherry-pick/a', 'gitgraph/reuse/auto']], ['story', 'story'], []],
  ])('%s', (_name, tagLists, layers, warnings) => {
    const result = normalizeStoryNodes(one(...tagLists.map((tags, i) => card(`k${i}`, `Card ${i}`, tags))));
    expect(result.nodes.map((n) => n.layer)).toEqual(layers);
    expect(result.warnings).toEqual(warnings);
  });

  it('fills the node record', () => {
    const { nodes } = normalizeStoryNodes(
      one(card('u', 'untagged'), card('k', 'Text', ['story', 'story/start', 'route/side', 'id/"intro"', 'type/Start', 'label/Go', 'color/red', 'choice/a/b/c'])),
    );
    expect(nodes).toEqual([
      {
        storyStart: true,
        outcomes: [{ key: 'a', target: 'b', text: 'c' }],
        boardName: 'Board',
        cardId: 'k',
        nodeId: 'intro',
        hasExplicitNodeId: true,
        route: 'side',
        layer: 'story',
        type: 'start',
        fromNodeIds: [],
        freeTags: ['color/red'],
        boardOrder: 1,
        columnOrder: 0,
        cardOrder: 1,
        rawText: 'Text',
        label: 'Go',
      },
    ]);
    expect(Object.keys(nodes[0]!)[0]).toBe('storyStart');
  });

  it('names stray tags on a group card and lets its cards inherit layer, route and type', () => {
    const group = card('g', 'Group', ['story', 'route/side', 'type/ending', 'id/x', 'vn/scene/bg_a', 'vn/show/ava'], { kind: 'group' });
    const member = card('m', 'Member', ['type/scene', 'vn/scene/bg_b'], { groupId: 'g' });
    const b = inheritGroupTags(one(group, member), 'vn');
    expect(b.columns[0]!.items[1]!.tags).toEqual(['vn/scene/bg_b', 'story', 'route/side', 'vn/show/ava', 'type/scene']);
    const result = normalizeStoryNodes(b);
    expect(result.warnings).toEqual([{ code: 'group-stray-tags', cardId: 'g', detail: 'id/x' }]);
    expect(result.nodes.map((n) => [n.cardId, n.route, n.type])).toEqual([['m', 'side', 'scene']]);
  });
});

describe('linkStoryNodes', () => {
  const link = (...tagLists: string[][]) =>
    linkStoryNodes(normalizeStoryNodes(one(...tagLists.map((tags, i) => card(`k${i}`, `Card ${i}`, ['story', `id/n${i}`, ...tags])))).nodes);

  it('skips an explicit-flow card in the succession', () => {
    const { incoming, outgoing } = link([], ['story/flow/explicit'], []);
    expect(incoming.get('n2')).toEqual(['n0']);
    expect(incoming.get('n1')).toEqual([]);
    expect(outgoing.get('n0')).toEqual(['n2']);
  });

  it('gives an outcome target no implicit predecessor and orders edges by pass', () => {
    const { incoming, outgoing } = link(['type/choice', 'choice/k/n2/Go', 'choice/j/n1/Stay'], [], ['merge/main'], [], ['route/side', 'from/n0']);
    expect(incoming.get('n2')).toEqual(['n0']);
    expect(outgoing.get('n0')).toEqual(['n4', 'n2', 'n1']);
    expect(outgoing.get('n2')).toEqual(['n3']);
  });

  it('reports the missing nodes', () => {
    const { warnings } = link(['from/zz', 'choice/k/gone/Go on'], ['merge/nowhere'], ['merge/main']);
    expect(warnings.map((w) => w.message)).toEqual([
      'Node "n0" references unknown predecessor "zz"',
      'Outcome "Go on" points to missing scene "gone".',
      'Node "n1" merges into unknown route "nowhere"',
      'Node "n2" merges into route "main" but no node follows it',
    ]);
    expect(warnings[0]).toEqual({ code: 'play-missing-node', severity: 'warning', message: warnings[0]!.message, nodeId: 'n0', cardId: 'k0' });
  });
});
