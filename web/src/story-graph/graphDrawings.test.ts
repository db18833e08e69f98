import mermaid from 'mermaid';
import { describe, expect, it } from 'vitest';
import { inferGraphLayout } from '../story/graphLayout';
import { normalizeStoryNodes } from '../story/storyNodes';
import { board, card, column } from '../story/testBoards';
import { drawAuthoredGraph } from './drawAuthoredGraph';
import { drawAutomaticGraph } from './drawAutomaticGraph';
import { capGraphNodes, chooseGraphScope } from './graphScope';

type CardSpec = [text: string, tags: string[]];
const nodesOf = (...cards: CardSpec[]) =>
  normalizeStoryNodes(board('b', 'B', [column('c', 'C', cards.map(([text, tags], i) => card(`k${i}`, text, ['story', ...tags])))])).nodes;

const authored = (nodes: ReturnType<typeof nodesOf>) => drawAuthoredGraph(nodes, { mode: 'author', orientation: 'BT', truncateLabels: true });
const automatic = (nodes: ReturnType<typeof nodesOf>, allowed?: Set<string>) =>
  drawAutomaticGraph(inferGraphLayout(nodes), { orientation: 'BT', truncateLabels: true, ...(allowed ? { allowedCardIds: allowed } : {}) });

describe('graph scope and budget', () => {
  it.each([
    [{ savedScope: null, boardCardCount: 10, columnCount: 3 }, 'active'],
    [{ savedScope: 'all', boardCardCount: 10, columnCount: 3 }, 'all'],
    [{ savedScope: 'column', boardCardCount: 10, columnCount: 1 }, 'active'],
    [{ savedScope: 'bogus', boardCardCount: 10, columnCount: 3 }, 'active'],
    [{ savedScope: 'all', boardCardCount: 1500, columnCount: 4 }, 'column'],
  ])('%j opens as %s', (input, scope) => {
    expect(chooseGraphScope(input)).toBe(scope);
  });

  it('caps only when allowed', () => {
    const many = Array.from({ length: 1300 }, (_, i) => i);
    expect(capGraphNodes(many, { allowCapping: false })).toMatchObject({ nodes: [], total: 1300, exceedsBudget: true, capped: false, budget: 1200 });
    const capped = capGraphNodes(many, { allowCapping: true });
    expect(capped.nodes).toHaveLength(1200);
    expect(capped.capped).toBe(true);
    expect(capGraphNodes([1, 2], { allowCapping: false })).toMatchObject({ nodes: [1, 2], exceedsBudget: false });
  });
});

describe('the drawn git graphs parse', () => {
  const cases: [string, CardSpec[]][] = [
    ['quotes in ids and labels', [['Say "hi"', ['id/"a\\"b"', 'label/"The \\"big\\" day"']], ['Then', ['id/two', 'from/"a\\"b"']]]],
    ['emoji and a long label', [['🎭 A very long opening line for the stage', ['id/one']], ['🌧 Rain', ['id/two', 'from/one']]]],
    ['a route named commit', [['Start', ['id/s', 'story/start']], ['Side', ['id/x', 'route/commit', 'from/s', 'merge/main']], ['Back', ['id/y', 'from/x']]]],
    ['a fork and a rejoin', [['Choose', ['id/n0', 'type/choice', 'choice/l/n1/Go "left"', 'choice/r/n2/Go <right>']], ['L', ['id/n1']], ['R', ['id/n2']], ['End', ['id/n3', 'from/n1', 'from/n2']]]],
  ];
  it.each(cases)('%s', async (_name, cards) => {
    const nodes = nodesOf(...cards);
    for (const drawing of [authored(nodes), automatic(nodes)]) {
      await expect(mermaid.parse(drawing.code), drawing.code).resolves.toBeTruthy();
    }
  });

  it('writes double quotes in authored ids and tags as single quotes', () => {
    const drawing = authored(nodesOf(['Say "hi"', ['id/"a\\"b"']]));
    expect(drawing.code).toContain(`commit id: "a'b" tag: "Say 'hi'"`);
  });
});

describe('drawAuthoredGraph', () => {
  it('draws routes as branches, merges pending into their route and cherry-picks drawn beats', () => {
    const drawing = authored(
      nodesOf(
        ['Start', ['id/s']],
        ['Side path', ['id/x', 'route/side', 'from/s', 'merge/main']],
        ['Back home', ['id/y', 'from/s']],
        ['Reuse', ['id/z', 'route/side', 'cherry-pick/y']],
      ),
    );
    expect(drawing.code).toBe(
      [
        'gitGraph BT:',
        '  commit id: "s" tag: "Start"',
        '  checkout "main"',
        '  branch "side"',
        '  checkout "side"',
        '  commit id: "x" tag: "Side path"',
        '  checkout "main"',
        '  merge "side"',
        '  commit id: "y" tag: "Back home"',
        '  checkout "side"',
        '  cherry-pick id: "y"',
        '',
      ].join('\n'),
    );
    expect(drawing.commits.map((c) => c.kind)).toEqual(['commit', 'commit', 'merge', 'commit', 'cherry-pick']);
    expect(drawing.nodeMap).toEqual({ s: 'k0', x: 'k1', y: 'k2', z: 'k3' });
  });

  it('reports a cherry-pick of a beat not drawn yet and draws a plain commit', () => {
    const drawing = authored(nodesOf(['A', ['id/a']], ['B', ['id/b', 'route/side', 'from/a']], ['C', ['id/c', 'route/side', 'cherry-pick/d']], ['D', ['id/d']]));
    expect(drawing.warnings).toContainEqual({ code: 'cherry-pick-source-not-yet-emitted', cardId: 'k2', detail: 'd' });
    expect(drawing.code).not.toContain('cherry-pick');
  });

  it('still draws two starting scenes, and an empty graph as one placeholder commit', () => {
    const two = authored(nodesOf(['One', ['id/one']], ['Two', ['id/two']]));
    expect(two.commits).toHaveLength(2);
    expect(authored([]).code).toBe('gitGraph BT:\n  commit id: "(empty)"\n');
  });

  it('marks every beat on a loop of from tags', () => {
    const drawing = authored(nodesOf(['A', ['id/a', 'from/b']], ['B', ['id/b', 'from/a']], ['C', ['id/c', 'from/b']]));
    expect(drawing.warnings.filter((w) => w.code === 'cycle-detected').map((w) => w.cardId).sort()).toEqual(['k0', 'k1']);
  });
});

describe('drawAutomaticGraph', () => {
  it('draws nothing for an ending with a next scene', () => {
    const nodes = nodesOf(['A', ['id/a', 'type/ending']], ['B', ['id/b', 'from/a']]);
    expect(automatic(nodes).code).toBe('gitGraph BT:\n  commit id: "(empty)"\n');
  });

  it('keeps the predecessors of every match when filtered', () => {
    const nodes = nodesOf(['Start', ['id/a']], ['Middle', ['id/b', 'from/a']], ['Goal', ['id/c', 'from/b']], ['After', ['id/d', 'from/c']]);
    const drawing = automatic(nodes, new Set(['k2']));
    expect(drawing.commits.map((c) => c.cardId)).toEqual(['k0', 'k1', 'k2']);
    expect(drawing.code).toContain('    mainBranchName: "main"\n');
    expect(drawing.code).toContain('  commit id: "card_k2" tag: "Goal"');
  });

  it('opens a branch per fork and merges them where they meet', () => {
    const drawing = automatic(nodesOf(['Choose', ['id/n0', 'type/choice', 'choice/l/n1/Go left', 'choice/r/n2/Go right']], ['L', ['id/n1']], ['R', ['id/n2']], ['End', ['id/n3', 'from/n1', 'from/n2']]));
    expect(drawing.code).toContain('  branch "Go left"');
    expect(drawing.code).toContain('  branch "Go right"');
    // The scene both forks reach continues on their shared route and merges each.
    expect(drawing.code).toContain('  merge "Go left"\n  merge "Go right"\n  commit id: "card_k3" tag: "End"');
  });
});
