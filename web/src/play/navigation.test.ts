import { describe, expect, it } from 'vitest';
import type { PlayNode } from '../story';
import {
  advance,
  back,
  backToBranch,
  choose,
  currentNode,
  currentSteps,
  finishGate,
  forwardToNextHalt,
  MAX_FORWARD_STEPS,
  playContext,
  playFromHere,
  restart,
  startSession,
  type PlayContext,
  type PlaySession,
  type RevealMode,
} from './navigation';
import { nodeMapOf } from './playerState';
import { expr, go, node, playDoc, say } from '../test/playNodes';

function context(nodes: PlayNode[], entry = nodes[0]!.id): PlayContext {
  const doc = playDoc(nodes, entry);
  return playContext(doc, nodeMapOf(doc));
}
const where = (s: PlaySession, ctx: PlayContext) => ({
  node: currentNode(s, ctx)?.id,
  index: s.state.index,
  revealed: s.revealed,
  ...finishGate(s, ctx),
});
const run = (s: PlaySession, ctx: PlayContext, ...ops: ((s: PlaySession, ctx: PlayContext) => PlaySession)[]) =>
  ops.reduce((acc, op) => op(acc, ctx), s);

// a → b → c (an ending with two lines)
const line = context([
  node('a', { content: [say('A')], choices: [go('b')] }),
  node('b', { content: [say('B')], choices: [go('c')] }),
  node('c', { content: [say('C1'), say('C2')], terminal: true }),
]);

describe('advance and back', () => {
  it('reveals two lines, then confirms the end; back reopens it', () => {
    const s = run(startSession(line, 'lines'), line, advance, advance);
    expect(where(s, line)).toMatchObject({ node: 'c', revealed: 1, ended: false, canFinish: true });
    const second = advance(s, line);
    expect(where(second, line)).toMatchObject({ revealed: 2, canFinish: true });
    const ended = advance(second, line);
    expect(where(ended, line)).toMatchObject({ ended: true, canFinish: false });
    expect(advance(ended, line)).toBe(ended);
    expect(where(back(ended, line), line)).toMatchObject({ node: 'c', revealed: 2, ended: false, canFinish: true });
  });

  it('goes back a line, then to the earlier entry shown whole, then forward through the kept history', () => {
    const s = run(startSession(line, 'lines'), line, advance, advance, advance);
    expect(where(run(s, line, back), line)).toMatchObject({ node: 'c', revealed: 1 });
    const earlier = run(s, line, back, back);
    expect(where(earlier, line)).toMatchObject({ node: 'b', index: 1, revealed: 1 });
    expect(earlier.state.history).toHaveLength(3);
    expect(where(advance(earlier, line), line)).toMatchObject({ node: 'c', index: 2, revealed: 1 });
  });

  it.each<[RevealMode, number]>([
    ['lines', 2],
    ['beat', 1],
  ])('back onto a two-line entry in %s mode shows %i lines', (mode, revealed) => {
    const ctx = context([node('x', { content: [say('1'), say('2')], choices: [go('y')] }), node('y', { content: [say('Y')], terminal: true })]);
    const s = run(startSession(ctx, mode), ctx, ...(mode === 'lines' ? [advance] : []), advance, back);
    expect(where(s, ctx)).toMatchObject({ node: 'x', revealed });
  });

  it('waits at a menu until a choice is made', () => {
    const ctx = context([
      node('m', { type: 'choice', content: [say('?')], choices: [go('l', 'menu'), go('r', 'menu')] }),
      node('l', { content: [say('L')], terminal: true }),
      node('r', { content: [say('R')], terminal: true }),
    ]);
    const s = startSession(ctx, 'beat');
    expect(advance(s, ctx)).toBe(s);
    expect(where(choose(s, ctx, currentSteps(s, ctx)[1]!), ctx)).toMatchObject({ node: 'r', index: 1 });
  });

  it('counts an ended node without content as ended at once', () => {
    const ctx = context([node('a', { content: [say('A')], choices: [go('z')] }), node('z', { terminal: true })]);
    const s = advance(startSession(ctx, 'beat'), ctx);
    expect(where(s, ctx)).toMatchObject({ node: 'z', ended: true, canFinish: false });
  });

  it('clears the end confirmation on leaving the entry', () => {
    const ctx = context([node('a', { content: [say('A')], choices: [go('z')] }), node('z', { content: [say('Z')], terminal: true })]);
    const ended = run(startSession(ctx, 'beat'), ctx, advance, advance);
    expect(ended.endConfirmed).toBe(true);
    const again = run(ended, ctx, back, back, advance);
    expect(where(again, ctx)).toMatchObject({ node: 'z', ended: false, canFinish: true });
  });
});

describe('jumps', () => {
  it('runs forward to the next halt without stopping at content, dropping forward history', () => {
    const ctx = context([
      node('a', { content: [say('A')], choices: [go('b')] }),
      node('b', { content: [say('B')], choices: [go('m')] }),
      node('m', { type: 'choice', content: [say('?')], choices: [go('a', 'menu'), go('b', 'menu')] }),
    ]);
    const s = run(startSession(ctx, 'beat'), ctx, advance, advance, back, back, forwardToNextHalt);
    expect(where(s, ctx)).toMatchObject({ node: 'm', index: 2 });
    expect(s.state.history.map((e) => e.nodeId)).toEqual(['a', 'b', 'm']);
    expect(forwardToNextHalt(s, ctx)).toBe(s);
  });

  it('gives up on an endless loop after the step limit', () => {
    const ctx = context([node('spin', { content: [say('again')], loop: { target: 'spin', expr: expr('true'), raw: 'true' } })]);
    const s = forwardToNextHalt(startSession(ctx, 'beat'), ctx);
    expect(s.state.history).toHaveLength(MAX_FORWARD_STEPS + 1);
  });

  it('goes back to the last branch, or to the start', () => {
    const ctx = context([
      node('s', { content: [say('S')], choices: [go('m')] }),
      node('m', { type: 'choice', content: [say('?')], choices: [go('x', 'menu'), go('y', 'menu')] }),
      node('x', { content: [say('X')], choices: [go('y')] }),
      node('y', { content: [say('Y')], terminal: true }),
    ]);
    const atM = advance(startSession(ctx, 'beat'), ctx);
    const atY = run(choose(atM, ctx, currentSteps(atM, ctx)[0]!), ctx, advance);
    expect(where(backToBranch(atY, ctx), ctx)).toMatchObject({ node: 'm', index: 1 });
    expect(where(backToBranch(atM, ctx), ctx)).toMatchObject({ node: 's', index: 0 });
  });

  it('restarts at the entry', () => {
    const s = run(startSession(line, 'lines'), line, advance, advance, advance, advance, restart);
    expect(where(s, line)).toMatchObject({ node: 'a', index: 0, revealed: 1, ended: false });
    expect(s.state.history).toHaveLength(1);
  });

  it.each([
    [undefined, 'beat', 1],
    [1, 'lines', 2],
  ] as const)('plays from a node at line %s in %s mode', (lineIndex, mode, revealed) => {
    const ctx = context([
      node('a', { content: [say('A')], mutations: [], choices: [go('e')] }),
      node('e', { choices: [go('c')] }),
      node('c', { content: [say('C1'), say('C2')], terminal: true }),
    ]);
    const s = playFromHere(startSession(ctx, 'beat'), ctx, 'e', lineIndex);
    // No pass-through: the reader starts exactly where asked.
    expect(s).toMatchObject({ revealMode: mode, revealed, state: { index: 0, history: [{ nodeId: 'e' }] } });
  });
});
