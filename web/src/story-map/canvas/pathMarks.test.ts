import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Board } from '../../document';
import { analyzeNarrative } from '../../story/narrative';
import { board, card, column } from '../../story/testBoards';
import { freshLayout } from '../model/fresh';
import { documentWalk } from '../model/walk';
import { storyPath } from '../reader/storyPath';
import { mapEdgesOf } from './edges';
import { canvasNodes, NodeDataCache } from './mapNodes';
import { badgeText, edgeMarks, nodeMarks, pathMarks } from './pathMarks';

const settings = createDefaultDocumentSettings();

/** Gate leads to a choice whose two options go to Left and Right, or both to Left. */
function fork(sameTarget = false): Board[] {
  return [
    board('b', 'Tale', [
      column('c', 'Act', [
        card('gate', 'Gate', ['story', 'story/start', 'id/gate']),
        card('fork', 'Fork', ['story', 'id/fork', 'from/gate', 'type/choice', 'choice/l/left/Go left', `choice/r/${sameTarget ? 'left' : 'right'}/Go right`]),
        card('left', 'Left', ['story', 'id/left', 'type/ending']),
        card('right', 'Right', ['story', 'id/right', 'type/ending']),
      ]),
    ]),
  ];
}

function marked(boards: Board[], decisions: [string, string][] = []) {
  const analysis = analyzeNarrative(boards, 0, settings);
  const path = storyPath({ doc: analysis.doc, waypointCards: [], decisions: new Map(decisions), stopAtLast: false });
  const marks = pathMarks({ path, doc: analysis.doc });
  return { path, marks, edges: edgeMarks(marks, mapEdgesOf(analysis)) };
}

describe('the story path on the canvas', () => {
  it('numbers the steps, marks the branch’s options and finds the connections to click', () => {
    const { path, marks, edges } = marked(fork());
    expect(path.status).toBe('branch');
    expect(Object.fromEntries(marks.positions)).toEqual({ gate: [1], fork: [2] });
    expect([...marks.next].sort()).toEqual(['left', 'right']);
    expect([...edges.onPath]).toHaveLength(1);
    expect([...edges.options].map(([id, o]) => [id, o.visitKey, o.choiceKey])).toEqual([
      ['fork:outcome:l', 'fork@0', 'l#0'],
      ['fork:outcome:r', 'fork@0', 'r#1'],
    ]);
  });

  it('tells two options that lead to the same card apart by their ports', () => {
    const { marks, edges } = marked(fork(true));
    expect([...marks.next]).toEqual(['left']);
    expect([...edges.options].map(([id, o]) => [id, o.choiceKey])).toEqual([
      ['fork:outcome:l', 'l#0'],
      ['fork:outcome:r', 'r#1'],
    ]);
  });

  it('follows the chosen option and then offers nothing more', () => {
    const { path, marks, edges } = marked(fork(), [['fork@0', 'r#1']]);
    expect(path.cardIds).toEqual(['gate', 'fork', 'right']);
    expect(marks.next.size).toBe(0);
    expect(edges.options.size).toBe(0);
    expect(edges.onPath.has('fork:outcome:r')).toBe(true);
    expect(edges.onPath.has('fork:outcome:l')).toBe(false);
  });

  it.each([
    [[2], '2'],
    [[1, 3, 5], '1, 3, 5'],
    [[1, 3, 5, 7], '1, 3, 5, …'],
  ])('a card at steps %j shows “%s”', (steps, text) => {
    expect(badgeText(steps)).toBe(text);
  });

  it('gives new node data only to the cards whose marks changed', () => {
    const boards = fork();
    const layout = freshLayout(boards);
    const walk = new Map(documentWalk(boards).map((e) => [e.id, e]));
    const cache = new NodeDataCache();
    const nodesFor = (decisions: [string, string][]) =>
      new Map(canvasNodes(layout, walk, cache, new Set(), new Map(), { pathMarks: nodeMarks(marked(boards, decisions).marks) }).map((n) => [n.id, n.data]));
    const before = nodesFor([]);
    expect(before.get('gate')).toMatchObject({ pathSteps: '1', possibleNext: false });
    expect(before.get('left')).toMatchObject({ pathSteps: null, possibleNext: true });
    const after = nodesFor([['fork@0', 'l#0']]);
    expect(after.get('left')).toMatchObject({ pathSteps: '3', pathBadge: '3', possibleNext: false });
    expect(after.get('right')).toMatchObject({ pathSteps: null, possibleNext: false });
    const changed = [...after].filter(([id, data]) => before.get(id) !== data).map(([id]) => id);
    expect(changed.sort()).toEqual(['left', 'right']);
  });
});
