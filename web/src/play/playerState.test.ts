import { describe, expect, it } from 'vitest';
import { analyzeNarrative, parsePlayTag, type Directive, type Mutation, type PlayDocument, type PlayNode, type StoryAnnotation } from '../story';
import { board, card, column } from '../story/testBoards';
import { enterNode, initialPlayerState, mapLineIndex, mapNodeIds, nodeMapOf, remapPlayerState, type PlayerState } from './playerState';
import { go, node, playDoc, say } from '../test/playNodes';

const mutation = (text: string): Mutation => {
  const parsed = parsePlayTag(`vn/set/${text}`, 'vn');
  if (parsed?.kind !== 'mutation') throw new Error(text);
  return parsed.mutation;
};
const directive = (tag: string): Directive => {
  const parsed = parsePlayTag(tag, 'vn');
  if (parsed?.kind !== 'directive') throw new Error(tag);
  return parsed.directive;
};
const cue: StoryAnnotation = { kind: 'cue', type: 'SND', text: 'rain', raw: '@SND rain', start: 0, end: 9, bodyStart: 5, beforeContentIndex: 0 };

describe('enterNode', () => {
  it('passes through empty nodes to the first beat with something on it, noting their cues', () => {
    const nodes = nodeMapOf(
      playDoc(
        [
          node('start', { mutations: [mutation('n += 1')], choices: [go('e1')] }),
          node('e1', { choices: [go('e2')], storyAnnotations: [cue] }),
          node('e2', { choices: [go('scene')] }),
          node('scene', { directives: [directive('vn/scene/bg_hall')], content: [say('Hall')], terminal: true }),
        ],
        'start',
      ),
    );
    const snapshot = enterNode(null, nodes.get('start')!, { n: 0 }, nodes);
    expect(snapshot).toMatchObject({ nodeId: 'scene', background: 'bg_hall', variables: { n: 1 }, storyCueNodeIds: ['e1'] });
  });

  it('stops a ring of empty nodes at the first node it would enter again', () => {
    const nodes = nodeMapOf(playDoc([node('a', { choices: [go('b')] }), node('b', { choices: [go('a')] })], 'a'));
    expect(enterNode(null, nodes.get('a')!, {}, nodes)).not.toHaveProperty('storyCueNodeIds');
    expect(enterNode(null, nodes.get('a')!, {}, nodes).nodeId).toBe('b');
  });

  it('stays on a node that carries staging or a warning', () => {
    const doc = playDoc([node('a', { choices: [go('b')] }), node('b', { content: [say('B')], terminal: true })], 'a', [
      { code: 'x', severity: 'info', message: 'm', nodeId: 'a' },
    ]);
    const nodes = nodeMapOf(doc);
    expect(enterNode(null, nodes.get('a')!, {}, nodes, doc.warnings).nodeId).toBe('a');
    expect(enterNode(null, nodes.get('a')!, {}, nodes).nodeId).toBe('b');
  });
});

describe('initialPlayerState', () => {
  it.each([
    ['no entry', null, { history: [], index: -1 }],
    ['a missing entry', 'gone', { history: [], index: -1 }],
  ])('is empty with %s', (_name, entry, expected) => {
    const doc = playDoc([node('a', { terminal: true })], entry);
    expect(initialPlayerState(doc, nodeMapOf(doc))).toEqual(expected);
  });

  it('enters the entry node', () => {
    const doc = playDoc([node('a', { choices: [go('b')] }), node('b', { content: [say('B')], terminal: true })], 'a');
    expect(initialPlayerState(doc, nodeMapOf(doc))).toMatchObject({ history: [{ nodeId: 'b' }], index: 0 });
  });
});

describe('mapLineIndex', () => {
  const A = say('A');
  const B = say('B');
  const X = say('X');
  it.each([
    ['the same line moved down', [A, B], [X, A, B], 1, 2],
    ['the nearest copy, the earlier on a tie', [A, B], [B, X, B], 1, 0],
    ['the nearest copy, the later when closer', [A, X, X, B], [B, X, X, X, B], 3, 4],
    ['a changed line keeps its place', [A, B], [A, X], 1, 1],
    ['clamped to the last line', [A, B, X], [A], 2, 0],
    ['beyond the old lines, clamped', [A], [X, X, X], 7, 2],
    ['an emptied node', [A, B], [], 1, 0],
  ])('%s', (_name, before, after, index, expected) => {
    expect(mapLineIndex(node('n', { content: before }), node('n', { content: after }), index)).toBe(expected);
  });
});

describe('remapPlayerState', () => {
  // Three beats in a row; the reader went to the last and back one.
  const boards = (texts: [string, string, string], extra: string[] = []) => [
    board('b', 'B', [
      column('c', 'C', [
        card('k1', texts[0], ['story', 'id/a', ...extra]),
        card('k2', texts[1], ['story', 'id/b']),
        card('k3', texts[2], ['story', 'id/c', 'type/ending']),
      ]),
    ]),
  ];
  const analysed = (b: ReturnType<typeof boards>) => analyzeNarrative(b, 0, {}, { scope: 'play' }).doc;
  const before = analysed(boards(['One', 'Two', 'Three']));
  const walked = (doc: PlayDocument): PlayerState => {
    const nodes = nodeMapOf(doc);
    const first = enterNode(null, nodes.get('a')!, {}, nodes);
    const second = enterNode(first, nodes.get('b')!, {}, nodes);
    return { history: [first, second, enterNode(second, nodes.get('c')!, {}, nodes)], index: 1 };
  };
  const remap = (next: PlayDocument, state = walked(before)) => remapPlayerState(state, next, nodeMapOf(next), before);
  const edited = (change: (nodes: PlayNode[]) => void): PlayDocument => {
    const next = structuredClone(before);
    change(next.nodes);
    return next;
  };

  it('keeps forward history through a wording edit', () => {
    const next = analysed(boards(['One', 'Two, reworded', 'Three']));
    expect(remap(next)).toEqual(walked(before));
  });

  it('drops forward history when a choice is added', () => {
    const next = edited((nodes) => nodes[1]!.choices.push(go('a', 'menu')));
    expect(remap(next)).toEqual({ history: walked(before).history.slice(0, 2), index: 1 });
  });

  it('follows a renamed node by its card', () => {
    const next = edited((nodes) => {
      nodes[1]!.id = 'b2';
      nodes[0]!.choices[0]!.target = 'b2';
    });
    expect(mapNodeIds(before, next)).toEqual(new Map([['a', 'a'], ['b', 'b2'], ['c', 'c']]));
    expect(remap(next).history.map((e) => e.nodeId)).toEqual(['a', 'b2']);
  });

  it('truncates before the entry of a deleted card', () => {
    const next = analysed([board('b', 'B', [column('c', 'C', [card('k1', 'One', ['story', 'id/a']), card('k3', 'Three', ['story', 'id/c', 'type/ending'])])])]);
    expect(remap(next)).toEqual({ history: [walked(before).history[0]], index: 0 });
  });

  it('restarts when nothing survives', () => {
    const next = analysed([board('b', 'B', [column('c', 'C', [card('k9', 'New', ['story', 'id/z', 'type/ending'])])])]);
    expect(remap(next)).toEqual({ history: [expect.objectContaining({ nodeId: 'z' })], index: 0 });
  });

  it('rebuilds the stage when staging changed, as a structural edit', () => {
    const next = analysed(boards(['One', 'Two', 'Three'], ['vn/scene/bg_new']));
    const state = remap(next);
    expect(state.history.map((e) => [e.nodeId, e.background])).toEqual([['a', 'bg_new'], ['b', 'bg_new']]);
    expect(state.index).toBe(1);
  });

  it('starts an empty state at the entry', () => {
    expect(remap(before, { history: [], index: -1 })).toEqual(initialPlayerState(before, nodeMapOf(before)));
  });
});
