import { describe, expect, it } from 'vitest';
import { analyzeNarrative, type HealthIssue, type PlayNode, type StoryWarning } from '../story';
import { board, card, column } from '../story/testBoards';
import { computeStoryHealth, formatStoryHealth, graphSeverity } from './storyHealth';
import { go, guard as guardOf, node, playDoc } from '../test/playNodes';

const guard = guardOf('true');

const codes = (issues: HealthIssue[]) => issues.map((i) => [i.code, i.nodeId ?? '']);

describe('computeStoryHealth', () => {
  it('lists a normalisation warning once per source', () => {
    const analysis = analyzeNarrative(
      [board('b', 'B', [column('c', 'C', [card('k1', 'One', ['story', 'id/a', 'type/ending']), card('k2', 'Two', ['story', 'id/a', 'type/ending'])])])],
      0,
      {},
    );
    const duplicates = analysis.health.issues.filter((i) => i.cardId === 'k2' && i.source !== 'branch-validator');
    expect(duplicates.map((i) => [i.source, i.code, i.severity])).toEqual([
      ['story-graph', 'duplicate-id', 'warning'],
      ['play-mode', 'play-structural-warning', 'info'],
    ]);
    expect(duplicates[1]!.message).toBe(`Story Graph warning: duplicate-id — ${duplicates[0]!.message}`);
  });

  it.each([
    ['duplicate-id', 'warning'],
    ['unknown-type', 'info'],
    ['cherry-pick-same-route', 'info'],
    ['cycle-detected', 'warning'],
    ['group-stray-tags', 'info'],
    ['something-new', 'warning'],
  ] as const)('graph code %s is a %s', (code, severity) => {
    expect(graphSeverity(code)).toBe(severity);
  });

  it('uses the code as the message of a graph warning without detail', () => {
    const report = computeStoryHealth(playDoc([], null), [{ code: 'cycle-detected', cardId: 'k' }]);
    expect(report.issues).toEqual([{ code: 'cycle-detected', severity: 'warning', message: 'cycle-detected', cardId: 'k', source: 'story-graph' }]);
  });

  it('sorts by severity, source, code, node and card, and counts per severity', () => {
    const warn = (code: string, severity: StoryWarning['severity'], nodeId?: string): StoryWarning => ({
      code, severity, message: code, ...(nodeId ? { nodeId } : {}),
    });
    const doc = playDoc([node('s', { storyStart: true, terminal: true, type: 'ending' })], 's', [
      warn('play-node-no-outgoing', 'warning', 'b'),
      warn('play-missing-node', 'warning', 'z'),
      warn('play-missing-node', 'warning', 'a'),
      warn('play-choice-single-target', 'info'),
      warn('play-missing-entry', 'error'),
    ]);
    const report = computeStoryHealth(doc, [{ code: 'unknown-type', cardId: 'k', detail: 'x' }, { code: 'no-layer', cardId: 'k' }]);
    expect(report.issues.map((i) => [i.severity, i.source, i.code, i.nodeId ?? ''])).toEqual([
      ['error', 'play-mode', 'play-missing-entry', ''],
      ['warning', 'story-graph', 'no-layer', ''],
      ['warning', 'play-mode', 'play-missing-node', 'a'],
      ['warning', 'play-mode', 'play-missing-node', 'z'],
      ['warning', 'play-mode', 'play-node-no-outgoing', 'b'],
      ['info', 'story-graph', 'unknown-type', ''],
      ['info', 'play-mode', 'play-choice-single-target', ''],
    ]);
    expect(report.counts).toEqual({ error: 1, warning: 4, info: 2 });
    expect([report.hasErrors, report.hasWarnings]).toEqual([true, true]);
  });
});

describe('branch validator', () => {
  it.each<[string, PlayNode[], string | null, StoryWarning[], [string, string][]]>([
    [
      'a node without incoming edges in a story without an entry is an orphan',
      [node('x', { type: 'ending', terminal: true })],
      null,
      [],
      [['branch-orphan-node', 'x']],
    ],
    [
      'an unconnected node is unreachable and an orphan; a dead end is reported',
      [node('s', { storyStart: true, type: 'ending', terminal: true }), node('lost')],
      null,
      [],
      [['branch-dead-end', 'lost'], ['branch-orphan-node', 'lost'], ['branch-unreachable-node', 'lost']],
    ],
    [
      'a node already reported without outgoing edges is no dead end too',
      [node('s', { type: 'start', outgoing: ['d'], choices: [go('d')] }), node('d', { incoming: ['s'] })],
      null,
      [{ code: 'play-node-no-outgoing', severity: 'warning', message: 'm', nodeId: 'd' }],
      [],
    ],
    [
      'the document entry counts when no node is tagged',
      [node('e', { type: 'ending', terminal: true, outgoing: ['e2'], choices: [go('e2')] }), node('e2', { type: 'ending', terminal: true, incoming: ['e'] })],
      'e',
      [],
      [['branch-ending-has-outgoing', 'e']],
    ],
    [
      'a choice node without choices',
      [node('c', { type: 'choice', storyStart: true, terminal: true })],
      null,
      [],
      [['branch-choice-empty', 'c']],
    ],
    [
      'a choice node whose choices meet in one target, every one guarded',
      [
        node('c', { type: 'choice', storyStart: true, outgoing: ['t'], choices: [go('t', 'menu'), { ...go('t', 'menu'), text: 'again' }] }),
        node('t', { type: 'ending', terminal: true, incoming: ['c'], guard }),
      ],
      null,
      [],
      [['branch-all-menu-options-guarded', 'c'], ['branch-choice-single-target', 'c']],
    ],
    [
      'a single target already reported by the play document is not repeated',
      [node('c', { type: 'choice', storyStart: true, outgoing: ['t'], choices: [go('t')] }), node('t', { type: 'ending', terminal: true, incoming: ['c'] })],
      null,
      [{ code: 'play-choice-single-target', severity: 'info', message: 'm', nodeId: 'c' }],
      [],
    ],
    [
      'an automatic branch whose every path is guarded has no fallback',
      [
        node('a', { storyStart: true, outgoing: ['x', 'y'], choices: [go('x'), go('y')] }),
        node('x', { type: 'ending', terminal: true, incoming: ['a'], guard }),
        node('y', { type: 'ending', terminal: true, incoming: ['a'], guard }),
      ],
      null,
      [],
      [['branch-missing-default', 'a']],
    ],
    [
      'one unguarded path is a fallback',
      [
        node('a', { storyStart: true, outgoing: ['x', 'y'], choices: [go('x'), go('y')] }),
        node('x', { type: 'ending', terminal: true, incoming: ['a'], guard }),
        node('y', { type: 'ending', terminal: true, incoming: ['a'] }),
      ],
      null,
      [],
      [],
    ],
  ])('%s', (_name, nodes, entry, warnings, expected) => {
    const report = computeStoryHealth(playDoc(nodes, entry, warnings), []);
    expect(codes(report.issues.filter((i) => i.source === 'branch-validator'))).toEqual(expected);
  });

  it('leaves a last card that is no ending to the play document alone', () => {
    const { health } = analyzeNarrative(
      [board('b', 'B', [column('c', 'C', [card('k1', 'One', ['story', 'id/a', 'story/start']), card('k2', 'Two', ['story', 'id/b'])])])],
      0,
      {},
    );
    expect(health.issues.map((i) => [i.source, i.code, i.nodeId])).toEqual([['play-mode', 'play-node-no-outgoing', 'b']]);
  });

  it('carries the node, card, route and column of each finding', () => {
    const report = computeStoryHealth(playDoc([node('x', { type: 'ending', terminal: true, route: 'r2' })], null), []);
    expect(report.issues[0]).toEqual({
      code: 'branch-orphan-node',
      severity: 'warning',
      message: 'Node "x" has no incoming edge and is not the story entry.',
      nodeId: 'x',
      cardId: 'card-x',
      route: 'r2',
      columnName: 'C',
      source: 'branch-validator',
    });
  });
});

describe('formatStoryHealth', () => {
  it('writes an empty report with and without a title', () => {
    const empty = computeStoryHealth(playDoc([], null), []);
    expect(formatStoryHealth(empty)).toBe('Story Health — no issues');
    expect(formatStoryHealth(empty, { title: 'Act One' })).toBe('Story Health — Act One — no issues');
  });

  it('writes the summary and one line per issue with the fields present', () => {
    const doc = playDoc([node('x', { type: 'ending', terminal: true })], null, [
      { code: 'play-missing-entry', severity: 'error', message: 'No playable story nodes were found' },
    ]);
    expect(formatStoryHealth(computeStoryHealth(doc, [{ code: 'unknown-type', cardId: 'k9', detail: 'weird' }]))).toBe(
      [
        'Story Health — 1 error · 1 warning · 1 info',
        'error  play-missing-entry — No playable story nodes were found',
        'warning  branch-orphan-node — Node "x" has no incoming edge and is not the story entry. · route main · node x · card card-x · column C',
        'info  unknown-type — weird · card k9',
      ].join('\n'),
    );
  });
});
