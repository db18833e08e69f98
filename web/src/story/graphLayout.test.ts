import { describe, expect, it } from 'vitest';
import { checkBeatReuse, inferGraphLayout, normalizeStoryNodes, writeGitgraphTag } from '.';
import { board, card, column } from './testBoards';

const nodesOf = (...tagLists: string[][]) =>
  normalizeStoryNodes(board('b', 'B', [column('c', 'C', tagLists.map((tags, i) => card(`k${i}`, `Card ${i}`, ['story', `id/n${i}`, ...tags])))])).nodes;

describe('inferGraphLayout', () => {
  it('opens a route per fork and joins them again', () => {
    const nodes = nodesOf(
      ['type/choice', 'choice/l/n1/Go left', 'choice/r/n2/Go right', 'gitgraph/branch/"r"/"Right way"'],
      [],
      [],
      ['from/n1', 'from/n2', 'gitgraph/rejoin/"branch:n0:l"'],
    );
    const layout = inferGraphLayout(nodes);
    expect(layout.blocked).toBe(false);
    expect(layout.issues).toEqual([]);
    expect(layout.nodes.map((n) => n.nodeId)).toEqual(['n0', 'n1', 'n2', 'n3']);
    expect(layout.forks).toEqual({ k0: ['branch:n0:l', 'branch:n0:r'] });
    expect(layout.routes['branch:n0:l']).toMatchObject({ label: 'Go left', parent: 'main', outcomeKey: 'l', target: 'n1' });
    expect(layout.routes['branch:n0:r']).toMatchObject({ label: 'Right way', overrideCardId: 'k0' });
    expect(layout.cards.k3).toEqual({
      route: 'branch:n0:l',
      joins: ['branch:n0:r'],
      rejoinOptions: ['branch:n0:l', 'branch:n0:r'],
      rejoin: 'branch:n0:l',
    });
    expect(inferGraphLayout(nodes)).toBe(layout);
  });

  it.each([
    ['an ending with a next scene', [['type/ending'], []], [{ kind: 'ending', cardId: 'k0' }, { kind: 'disconnected', cardId: 'k1' }], true],
    ['two starting scenes', [[], ['story/flow/explicit']], [{ kind: 'disconnected', cardId: 'k1' }], true],
    ['a loop tag', [['vn/while/n0/x'], ['type/ending']], [{ kind: 'loop', cardId: 'k0' }], false],
    ['a missing predecessor', [[], ['from/zz']], [{ kind: 'missing', cardId: 'k1' }, { kind: 'disconnected', cardId: 'k1' }], true],
    ['a cycle', [['from/n1'], ['from/n0']], [{ kind: 'cycle', cardId: 'k0' }, { kind: 'cycle', cardId: 'k1' }], true],
    ['a rejoin that fits nothing', [['gitgraph/rejoin/x'], []], [{ kind: 'override', cardId: 'k0' }], false],
  ])('%s', (_name, tagLists, issues, blocked) => {
    const layout = inferGraphLayout(nodesOf(...tagLists));
    expect(layout.issues).toEqual(issues);
    expect(layout.blocked).toBe(blocked);
  });
});

describe('checkBeatReuse', () => {
  const nodes = nodesOf(
    ['type/choice', 'choice/l/n1/Left', 'choice/r/n2/Right'],
    ['type/ending'],
    [],
    ['from/n2', 'type/ending'],
  );
  const layout = inferGraphLayout(nodes);
  it.each([
    ['k3', 'k1', null],
    ['k2', 'k1', 'prior'],
    ['k1', 'k2', 'earlier'],
    ['k1', 'k1', 'same'],
    ['k1', 'zz', 'missing'],
  ])('%s reusing %s', (reusing, source, problem) => {
    expect(checkBeatReuse(nodes, reusing, source, layout)).toBe(problem);
  });
  it('refuses on a blocked layout', () => {
    const blocked = nodesOf(['type/ending'], []);
    expect(checkBeatReuse(blocked, 'k1', 'k0', inferGraphLayout(blocked))).toBe('ambiguous');
  });
});

describe('writeGitgraphTag', () => {
  it('replaces the tag of its kind, branches by key', () => {
    const tags = ['story', 'gitgraph/route/old', 'gitgraph/branch/"a"/"A"', 'gitgraph/branch/"b"/"B"'];
    expect(writeGitgraphTag(tags, 'route', 'New "one"')).toEqual([
      'story',
      'gitgraph/branch/"a"/"A"',
      'gitgraph/branch/"b"/"B"',
      'gitgraph/route/"New \\"one\\""',
    ]);
    expect(writeGitgraphTag(tags, 'branch', 'Again', 'a')).toEqual([
      'story',
      'gitgraph/route/old',
      'gitgraph/branch/"b"/"B"',
      'gitgraph/branch/"a"/"Again"',
    ]);
    expect(writeGitgraphTag(tags, 'route', ' ')).toEqual(['story', 'gitgraph/branch/"a"/"A"', 'gitgraph/branch/"b"/"B"']);
  });

  it('writes a reuse tag that normalisation honours', () => {
    const tags = writeGitgraphTag(['story', 'id/b', 'cherry-pick/a'], 'reuse', 'auto');
    const { warnings } = normalizeStoryNodes(board('x', 'X', [column('c', 'C', [card('k0', 'A', ['story', 'id/a']), card('k1', 'B', tags)])]));
    expect(warnings).toEqual([]);
  });
});
