import { describe, expect, it } from 'vitest';
import { go, node, playDoc, say } from '../../test/playNodes';
import { storyPath, type PathRequest } from './storyPath';

const request = (doc: PathRequest['doc'], waypointCards: string[] = [], extra: Partial<PathRequest> = {}): PathRequest => ({
  doc,
  waypointCards,
  decisions: new Map(),
  stopAtLast: false,
  ...extra,
});

function chain(length: number) {
  const nodes = Array.from({ length }, (_, i) => node(`n${i}`, { choices: i + 1 < length ? [go(`n${i + 1}`)] : [], terminal: i + 1 === length }));
  return playDoc(nodes, 'n0');
}

describe('the story path', () => {
  it.each([
    ['a plain walk to an ending', playDoc([node('a', { choices: [go('b')] }), node('b', { terminal: true })], 'a'), [], 'end', ['a', 'b']],
    ['a revisit with unchanged variables', playDoc([node('a', { choices: [go('b')] }), node('b', { choices: [go('a')] })], 'a'), [], 'loop', ['a', 'b', 'a']],
    ['a choice waits for a branch', playDoc([node('a', { type: 'choice', choices: [go('b', 'menu'), go('c', 'menu')] }), node('b'), node('c')], 'a'), [], 'branch', ['a']],
    ['501 passages stop at the limit', chain(501), [], 'limit', null],
  ])('%s', (_name, doc, waypoints, status, nodes) => {
    const path = storyPath(request(doc, waypoints));
    expect(path.status).toBe(status);
    if (nodes) expect(path.steps.map((s) => s.nodeId)).toEqual(nodes);
    else expect(path.steps).toHaveLength(500);
  });

  it('two equally short routes to the next waypoint are "Multiple routes" and the first is taken', () => {
    const doc = playDoc(
      [node('a', { type: 'choice', choices: [go('b', 'menu'), go('c', 'menu')] }), node('b', { choices: [go('d')] }), node('c', { choices: [go('d')] }), node('d', { terminal: true })],
      'a',
    );
    const path = storyPath(request(doc, ['card-a', 'card-d']));
    expect(path.ambiguous).toBe(true);
    expect(path.steps.map((s) => s.nodeId)).toEqual(['a', 'b', 'd']);
    expect(path.status).toBe('end');
  });

  it('a recorded decision picks the branch, and the passage text fills in variables', () => {
    const doc = playDoc(
      [node('a', { type: 'choice', choices: [go('b', 'menu'), go('c', 'menu')] }), node('b', { terminal: true }), node('c', { terminal: true, content: [say('Hello')] })],
      'a',
    );
    const path = storyPath(request(doc, [], { decisions: new Map([['a@0', 'c#1']]) }));
    expect(path.steps.map((s) => s.nodeId)).toEqual(['a', 'c']);
    expect(path.steps[1]!.text).toBe('Hello');
  });

  it('an unreachable waypoint is named; a range stops at the last selected card', () => {
    const doc = playDoc([node('a', { choices: [go('b')] }), node('b', { choices: [go('c')] }), node('c', { terminal: true }), node('x')], 'a');
    expect(storyPath(request(doc, ['card-a', 'card-x']))).toMatchObject({ status: 'unreachable', unreachableId: 'x' });
    expect(storyPath(request(doc, ['card-a', 'card-b'], { stopAtLast: true }))).toMatchObject({ status: 'range', cardIds: ['card-a', 'card-b'] });
  });
});
