import { describe, expect, it } from 'vitest';
import {
  analyzeNarrative,
  applyMutations,
  applyNode,
  guardHolds,
  initialVariables,
  interpolateVariables,
  isEnded,
  isLoopingPlay,
  isPassThrough,
  nextSteps,
  oneShotCues,
  parseExpression,
  parsePlayTag,
  valueText,
  type Expression,
  type Mutation,
  type PlayDocument,
} from '.';
import { board, card, column } from './testBoards';

const expr = (text: string): Expression => {
  const parsed = parseExpression(text);
  if (!parsed.ok) throw new Error(parsed.error);
  return parsed.expr;
};
const mutation = (tag: string): Mutation => {
  const parsed = parsePlayTag(`vn/set/${tag}`, 'vn');
  if (parsed?.kind !== 'mutation') throw new Error(tag);
  return parsed.mutation;
};
function story(...cards: ReturnType<typeof card>[]): { doc: PlayDocument; nodes: Map<string, PlayDocument['nodes'][number]> } {
  const { doc } = analyzeNarrative([board('b', 'B', [column('c', 'C', cards)])], 0, { playMode: { namespace: 'vn' } });
  return { doc, nodes: new Map(doc.nodes.map((n) => [n.id, n])) };
}

describe('variables', () => {
  it.each([
    ['a += 1 on an undefined variable starts from 0', {}, ['a += 1'], { a: 1 }],
    ['a failing right side leaves it unchanged', { a: 2 }, ['a += missing'], { a: 2 }],
    ['a mistyped compound leaves it unchanged', { a: 'x' }, ['a -= 1'], { a: 'x' }],
    ['mutations apply in order', { a: 1 }, ['a *= 3', 'b = a + 1', 'a \\/= 2'], { a: 1.5, b: 4 }],
    ['+= concatenates text', { s: 'a' }, ["s += 'b'"], { s: 'ab' }],
  ])('%s', (_name, start, tags, end) => {
    expect(applyMutations(start, tags.map(mutation))).toEqual(end);
  });

  it('guards fail closed', () => {
    expect(guardHolds(expr('gold >= 10'), { gold: 10 })).toBe(true);
    expect(guardHolds(expr('gold >= 10'), { gold: 5 })).toBe(false);
    expect(guardHolds(expr('missing'), {})).toBe(false);
    expect(guardHolds(expr("'text'"), {})).toBe(true);
  });

  it('writes values and interpolates bracketed names', () => {
    expect(valueText(true)).toBe('True');
    expect(valueText(2.5)).toBe('2.5');
    expect(interpolateVariables('[flag] [link](x) [nobody] [n]', { flag: true, link: 1, n: 3 })).toBe('True [link](x) [nobody] 3');
  });

  it('starts from the declared values', () => {
    const { doc } = story(card('k', 'x', ['story', 'vn/var/gold/5', 'vn/var/name/"Ava"', 'type/ending']));
    expect(initialVariables(doc)).toEqual({ gold: 5, name: 'Ava' });
  });
});

describe('steps', () => {
  it('offers a choice only while its target may be entered', () => {
    const { nodes } = story(
      card('k0', 'Shop', ['story', 'id/shop', 'type/choice', 'choice/a/buy/Buy', 'choice/b/leave/Leave']),
      card('k1', 'Buy', ['story', 'id/buy', 'vn/if/gold >= 10', 'type/ending']),
      card('k2', 'Leave', ['story', 'id/leave', 'type/ending']),
    );
    const shop = nodes.get('shop')!;
    expect(nextSteps(shop, { gold: 5 }, nodes).map((s) => s.target)).toEqual(['leave']);
    expect(nextSteps(shop, { gold: 10 }, nodes).map((s) => s.target)).toEqual(['buy', 'leave']);
    expect(isEnded(nodes.get('buy')!, {}, nodes)).toBe(true);
  });

  it('takes the first enterable branch of other nodes as a continue, and a live loop first', () => {
    const { nodes } = story(
      card('k0', '', ['story', 'id/a', 'vn/while/a/n < 2']),
      card('k1', 'Rich', ['story', 'id/rich', 'from/a', 'vn/if/n > 5', 'type/ending']),
      card('k2', 'Poor', ['story', 'id/poor', 'from/a', 'type/ending']),
    );
    const a = nodes.get('a')!;
    expect(nextSteps(a, { n: 0 }, nodes)).toEqual([{ text: 'a', target: 'a', kind: 'continue', source: 'id' }]);
    expect(nextSteps(a, { n: 3 }, nodes).map((s) => [s.target, s.kind])).toEqual([['poor', 'continue']]);
    expect(nextSteps(a, { n: 9 }, nodes).map((s) => s.target)).toEqual(['rich']);
  });

  it('passes through an empty node with one continue and nothing else', () => {
    const { doc, nodes } = story(
      card('k0', '', ['story', 'id/empty']),
      card('k1', '', ['story', 'id/staged', 'vn/scene/bg']),
      card('k2', '', ['story', 'id/noted'], { comment: 'look' }),
      card('k3', 'End', ['story', 'id/end', 'type/ending']),
    );
    expect(isPassThrough(nodes.get('empty')!, {}, nodes, doc.warnings)).toBe(true);
    expect(isPassThrough(nodes.get('staged')!, {}, nodes, doc.warnings)).toBe(false);
    expect(isPassThrough(nodes.get('noted')!, {}, nodes, doc.warnings)).toBe(false);
    expect(isPassThrough(nodes.get('end')!, {}, nodes, doc.warnings)).toBe(false);
    expect(isPassThrough(nodes.get('empty')!, {}, nodes, [{ code: 'x', severity: 'info', message: '', nodeId: 'empty' }])).toBe(false);
  });
});

describe('stage', () => {
  const play = (tag: string) => {
    const parsed = parsePlayTag(tag, 'vn');
    if (parsed?.kind !== 'directive' || parsed.directive.type !== 'play') throw new Error(tag);
    return parsed.directive;
  };

  it.each([
    ['vn/play/music/a.ogg', true],
    ['vn/play/sound/a.ogg', false],
    ['vn/play/music/a.ogg/noloop', false],
    ['vn/play/voice/a.ogg/loop', true],
  ])('%s loops: %s', (tag, loops) => {
    expect(isLoopingPlay(play(tag))).toBe(loops);
  });

  it('stages a node on the previous snapshot', () => {
    const { nodes } = story(
      card('k0', 'a', ['story', 'id/a', 'vn/scene/bg_a', 'vn/show/ava//left/flip', 'vn/show/bo', 'vn/play/music/m.ogg', 'vn/play/sound/s.ogg', 'vn/var/n/1', 'vn/set/n += 1']),
      card('k1', 'b', ['story', 'id/b', 'vn/show/ava/sad', 'vn/hide/bo', 'vn/stop/music/fadeout=2']),
      card('k2', 'c', ['story', 'id/c', 'vn/scene/bg_c', 'type/ending']),
    );
    const first = applyNode(null, nodes.get('a')!, { n: 1 });
    expect(first).toEqual({
      nodeId: 'a',
      background: 'bg_a',
      characters: { ava: { expression: 'neutral', position: 'left', flipX: true }, bo: { expression: 'neutral', position: 'center' } },
      channels: { music: { file: 'm.ogg', loop: true } },
      channelFades: {},
      variables: { n: 2 },
    });
    expect(oneShotCues(nodes.get('a')!).map((d) => d.file)).toEqual(['s.ogg']);
    const second = applyNode(first, nodes.get('b')!, { n: 1 });
    expect(second.characters).toEqual({ ava: { expression: 'sad', position: 'center' } });
    expect(second.channels).toEqual({});
    expect(second.channelFades).toEqual({ music: 2 });
    expect(applyNode(second, nodes.get('c')!, {}).characters).toEqual({});
  });
});
