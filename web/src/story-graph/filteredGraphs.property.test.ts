import fc from 'fast-check';
import mermaid from 'mermaid';
import { describe, expect, it } from 'vitest';
import { inferGraphLayout } from '../story/graphLayout';
import { normalizeStoryNodes } from '../story/storyNodes';
import { board, card, column } from '../story/testBoards';
import type { Board } from '../document';
import { drawAuthoredGraph } from './drawAuthoredGraph';
import { drawAutomaticGraph } from './drawAutomaticGraph';

// Small stories with routes, merges and choices, and a random set of cards that match a filter.
const sceneArb = fc.record({
  route: fc.constantFrom(null, 'side', 'far'),
  froms: fc.array(fc.nat(8), { maxLength: 2 }),
  merge: fc.boolean(),
  choice: fc.option(fc.tuple(fc.nat(8), fc.nat(8)), { nil: null }),
  matches: fc.boolean(),
});

type Scene = typeof sceneArb extends fc.Arbitrary<infer T> ? T : never;

function storyOf(scenes: Scene[]): { board: Board; allowed: Set<string> } {
  const cards = scenes.map((scene, i) => {
    const tags = ['story', `id/n${i}`];
    if (scene.route) tags.push(`route/${scene.route}`);
    for (const from of new Set(scene.froms.filter((f) => f < i))) tags.push(`from/n${from}`);
    if (scene.merge && scene.route) tags.push('merge/main');
    if (scene.choice) {
      const [a, b] = scene.choice.map((t) => i + 1 + (t % 3));
      if (a !== b && b! < scenes.length && a! < scenes.length) tags.push('type/choice', `choice/a/n${a}/Go A`, `choice/b/n${b}/Go B`);
    }
    return card(`k${i}`, `Scene ${i}`, tags);
  });
  const allowed = new Set(cards.filter((_, i) => scenes[i]!.matches).map((c) => c.id));
  return { board: board('b', 'B', [column('c', 'C', cards)]), allowed };
}

/** Branches each `merge` names that have no commit of their own drawn before it. */
function emptyMerges(code: string): string[] {
  const commits = new Map<string, number>([['main', 0]]);
  let current = 'main';
  const empty: string[] = [];
  for (const line of code.split('\n')) {
    const named = /"([^"]*)"/.exec(line)?.[1];
    if (/^\s+branch /.test(line)) {
      current = named!;
      commits.set(current, 0);
    } else if (/^\s+checkout /.test(line)) current = named!;
    else if (/^\s+merge /.test(line)) {
      if ((commits.get(named!) ?? 0) === 0) empty.push(named!);
      commits.set(current, (commits.get(current) ?? 0) + 1);
    } else if (/^\s+(commit|cherry-pick)\b/.test(line)) commits.set(current, (commits.get(current) ?? 0) + 1);
  }
  return empty;
}

describe('filtered story graphs', () => {
  it('parse and never merge a branch whose scenes were all filtered out', async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(sceneArb, { minLength: 2, maxLength: 9 }), async (scenes) => {
        const story = storyOf(scenes);
        const authored = drawAuthoredGraph(normalizeStoryNodes(story.board, { allowedCardIds: story.allowed }).nodes, {
          mode: 'author',
          orientation: 'BT',
          truncateLabels: true,
        });
        const layout = inferGraphLayout(normalizeStoryNodes(story.board).nodes);
        const automatic = drawAutomaticGraph(layout, { orientation: 'BT', truncateLabels: true, allowedCardIds: story.allowed });
        for (const drawing of [authored, automatic]) {
          expect(emptyMerges(drawing.code), drawing.code).toEqual([]);
          await expect(mermaid.parse(drawing.code), drawing.code).resolves.toBeTruthy();
        }
        // Every matching scene is drawn.
        const drawn = new Set(automatic.commits.map((c) => c.cardId));
        for (const id of story.allowed) if (layout.cards[id] && !layout.blocked) expect(drawn.has(id)).toBe(true);
      }),
      { numRuns: 60, seed: 34 },
    );
  });

  it.each([
    // The match lies after the join: both forks lead to it, so both are drawn and merged.
    ['the scene where the forks meet', ['k3'], ['k0', 'k1', 'k2', 'k3'], ['Go left', 'Go right']],
    // The match lies on one fork: the other fork is neither drawn nor merged.
    ['one fork', ['k1'], ['k0', 'k1'], []],
  ])('a filter on %s', async (_name, matching, drawnCards, merged) => {
    const nodes = normalizeStoryNodes(
      board('b', 'B', [
        column('c', 'C', [
          card('k0', 'Choose', ['story', 'id/n0', 'type/choice', 'choice/l/n1/Go left', 'choice/r/n2/Go right']),
          card('k1', 'L', ['story', 'id/n1']),
          card('k2', 'R', ['story', 'id/n2']),
          card('k3', 'End', ['story', 'id/n3', 'from/n1', 'from/n2']),
        ]),
      ]),
    ).nodes;
    const drawing = drawAutomaticGraph(inferGraphLayout(nodes), { orientation: 'BT', truncateLabels: true, allowedCardIds: new Set(matching) });
    expect(drawing.commits.filter((c) => c.kind === 'commit').map((c) => c.cardId)).toEqual(drawnCards);
    expect([...drawing.code.matchAll(/merge "([^"]*)"/g)].map((m) => m[1])).toEqual(merged);
    await expect(mermaid.parse(drawing.code)).resolves.toBeTruthy();
  });

  it('keeps an authored merge waiting until the route it joins has a scene of its own', async () => {
    // The filter hides the first scene on main, so the side route ends before main has a commit.
    const story = board('b', 'B', [
      column('c', 'C', [
        card('k0', 'Side trip', ['story', 'id/s', 'route/side', 'merge/main']),
        card('k1', 'Hidden', ['story', 'id/h']),
        card('k2', 'Home', ['story', 'id/m']),
        card('k3', 'Later', ['story', 'id/l']),
      ]),
    ]);
    const nodes = normalizeStoryNodes(story, { allowedCardIds: new Set(['k0', 'k2', 'k3']) }).nodes;
    const drawing = drawAuthoredGraph(nodes, { mode: 'author', orientation: 'BT', truncateLabels: true });
    expect(drawing.code).toContain('  commit id: "m" tag: "Home"\n  merge "side"\n  commit id: "l" tag: "Later"\n');
    await expect(mermaid.parse(drawing.code), drawing.code).resolves.toBeTruthy();
  });
});
