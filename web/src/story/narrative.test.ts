import { describe, expect, it } from 'vitest';
import { analyzeNarrative, buildPlayDocument, type PlayDocument } from '.';
import { board, card, column } from './testBoards';

const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };
const codes = (doc: PlayDocument) => doc.warnings.map((w) => w.code);

describe('analyzeNarrative', () => {
  it('builds a linear scene exactly', () => {
    const boards = [
      board('b1', 'Tale', [
        column('c1', 'Act', [
          card('k1', 'The rain starts.', ['story', 'story/start', 'id/open', 'vn/scene/bg_rain', 'vn/play/music/theme.ogg']),
          card('k2', 'Ava: Hello.\nShe waves.', ['story', 'id/talk', 'vn/character/ava/Ava', 'vn/show/ava/happy/left']),
          card('k3', '![[bg_rain.png]]\nThe end.', ['story', 'id/end', 'type/ending']),
        ]),
      ]),
    ];
    const { doc, edges, health, graph } = analyzeNarrative(boards, 0, settings, { documentPath: '/d/tale.md' });
    const source = (cardId: string, cardIndex: number) => ({
      columnName: 'Act',
      cardId,
      cardIndex,
      boardName: 'Tale',
      boardId: 'b1',
      documentPath: '/d/tale.md',
    });
    const expected: PlayDocument = {
      schemaVersion: '0.2.0',
      generator: { name: 'VantreQuill-Tessmarch', feature: 'Story Graph Play Mode', appVersion: '0.1.1' },
      story: { title: 'Playthrough', mode: 'story', entryNodeId: 'open' },
      settings: { directiveNamespace: 'vn', engine: null, storyCues: {}, storyCuePreferences: doc.settings.storyCuePreferences },
      routes: { main: { id: 'main', label: 'main' } },
      variables: {},
      characters: { ava: { id: 'ava', displayName: 'Ava', sourceCardId: 'k2' } },
      transforms: {},
      gui: {},
      assets: {
        backgrounds: {
          bg_rain: { id: 'bg_rain', file: 'bg_rain.png', source: 'inferred', sourceCardId: 'k3', boardName: 'Tale', documentPath: '/d/tale.md' },
        },
        sprites: {},
        audio: {
          'theme.ogg': {
            id: 'theme.ogg',
            file: 'theme.ogg',
            channel: 'music',
            source: 'declared',
            sourceNodeId: 'open',
            sourceCardId: 'k1',
            boardName: 'Tale',
            documentPath: '/d/tale.md',
          },
        },
      },
      nodes: [
        {
          storyStart: true,
          id: 'open',
          type: 'scene',
          route: 'main',
          terminal: false,
          layer: 'story',
          directives: [
            { type: 'scene', background: 'bg_rain', raw: 'vn/scene/bg_rain' },
            { type: 'play', channel: 'music', file: 'theme.ogg', loop: null, fadeInSec: null, volume: null, raw: 'vn/play/music/theme.ogg' },
          ],
          content: [{ type: 'narration', text: 'The rain starts.' }],
          choices: [{ text: 'Continue', target: 'talk', kind: 'continue', source: 'id' }],
          mutations: [],
          incoming: [],
          outgoing: ['talk'],
          source: source('k1', 0),
        },
        {
          id: 'talk',
          type: 'scene',
          route: 'main',
          terminal: false,
          layer: 'story',
          directives: [{ type: 'show', character: 'ava', expression: 'happy', position: 'left', raw: 'vn/show/ava/happy/left' }],
          content: [
            { type: 'say', character: 'ava', text: 'Hello.' },
            { type: 'narration', text: 'She waves.' },
          ],
          choices: [{ text: 'Continue', target: 'end', kind: 'continue', source: 'id' }],
          mutations: [],
          incoming: ['open'],
          outgoing: ['end'],
          source: source('k2', 1),
        },
        {
          id: 'end',
          type: 'ending',
          route: 'main',
          terminal: true,
          layer: 'story',
          directives: [],
          content: [
            { type: 'image', filename: 'bg_rain.png', width: null, height: null, boardName: 'Tale', documentPath: '/d/tale.md' },
            { type: 'narration', text: 'The end.' },
          ],
          choices: [],
          mutations: [],
          incoming: ['talk'],
          outgoing: [],
          source: source('k3', 2),
        },
      ],
      renpyTopLevel: [],
      inkTopLevel: [],
      warnings: [
        {
          code: 'play-missing-sprite',
          severity: 'warning',
          message: 'Show references undeclared sprite "ava/happy"',
          nodeId: 'talk',
          cardId: 'k2',
          columnName: 'Act',
        },
      ],
      renpyFiles: { mainPath: 'script.rpy', byBoardId: { b1: 'script.rpy' } },
    };
    expect(JSON.stringify(doc)).toBe(JSON.stringify(expected));
    expect(edges).toEqual([]);
    expect(health.issues.map((i) => [i.source, i.code, i.nodeId])).toEqual([['play-mode', 'play-missing-sprite', 'talk']]);
    expect(health.counts).toEqual({ error: 0, warning: 1, info: 0 });
    expect(graph.nodes.map((n) => n.nodeId)).toEqual(['open', 'talk', 'end']);
  });

  it('offers a choice with two outcomes and its captions', () => {
    const boards = [
      board('b', 'B', [
        column('c', 'C', [
          card('k1', 'Where?', ['story', 'id/fork', 'type/choice', 'choice/l/left/Go left', 'choice/r/right/ignored/title']),
          card('k2', '  The long road  \nmore', ['story', 'id/left', 'type/ending']),
          card('k3', 'The short road', ['story', 'id/right', 'type/ending']),
        ]),
      ]),
    ];
    const { doc, edges } = analyzeNarrative(boards, 0, settings);
    expect(doc.nodes[0]!.choices).toEqual([
      { id: 'l', text: 'Go left', target: 'left', kind: 'menu', source: 'explicit' },
      { id: 'r', text: 'The short road', target: 'right', kind: 'menu', source: 'explicit' },
    ]);
    expect(doc.nodes[1]!.incoming).toEqual(['fork']);
    expect(codes(doc)).toEqual([]);
    expect(edges.map((e) => [e.id, e.kind, e.label, e.removable, e.outcomeId])).toEqual([
      ['k1:outcome:l', 'choice', 'Go left', true, 'l'],
      ['k1:outcome:r', 'choice', 'The short road', true, 'r'],
    ]);
  });

  it('labels a guarded branch and the choice of a guarded target', () => {
    const boards = [
      board('b', 'B', [
        column('c', 'C', [
          card('k0', 'Start', ['story', 'id/a', 'vn/var/score/0', 'vn/set/score += 1']),
          card('k1', 'Rich', ['story', 'id/rich', 'from/a', 'type/ending', 'vn/if/score > 2']),
          card('k2', 'Poor', ['story', 'id/poor', 'from/a', 'type/ending']),
          card('k3', 'Pick', ['story', 'id/pick', 'route/r', 'type/choice', 'choice/x/rich/Take it']),
        ]),
      ]),
    ];
    const { doc, edges } = analyzeNarrative(boards, 0, settings);
    expect(doc.nodes[0]!.choices.map((c) => [c.text, c.kind, c.source])).toEqual([
      ['Rich', 'menu', 'first-line'],
      ['Poor', 'menu', 'first-line'],
    ]);
    expect(doc.nodes[1]!.guard).toMatchObject({ raw: 'vn/if/score > 2' });
    expect(codes(doc)).not.toContain('play-unguarded-branch');
    expect(edges.map((e) => e.label)).toEqual(['set score += 1; if score > 2', 'set score += 1; else', 'Take it [if score > 2]']);
  });

  it('loops back while its condition holds', () => {
    const boards = [
      board('b', 'B', [
        column('c', 'C', [
          card('k0', 'Top', ['story', 'id/top', 'vn/var/n/0']),
          card('k1', 'Again', ['story', 'id/again', 'vn/set/n += 1', 'vn/while/top/n < 3']),
          card('k2', 'Gone', ['story', 'id/gone', 'vn/while/nowhere/n']),
        ]),
      ]),
    ];
    const { doc, edges } = analyzeNarrative(boards, 0, settings);
    const again = doc.nodes[1]!;
    expect(again.loop).toMatchObject({ target: 'top' });
    expect(again.terminal).toBe(false);
    expect(doc.nodes[2]!.terminal).toBe(true);
    expect(doc.warnings.filter((w) => w.code === 'play-missing-node').map((w) => w.message)).toEqual([
      'Loop on "gone" targets unknown node "nowhere"',
    ]);
    expect(codes(doc)).not.toContain('play-node-no-outgoing');
    expect(edges.find((e) => e.kind === 'loop')).toEqual({
      id: 'k1:k0:loop',
      source: 'k1',
      target: 'k0',
      label: 'set n += 1; while n < 3',
      kind: 'loop',
      removable: false,
    });
  });

  it('leaves out excluded boards and columns, and their warnings', () => {
    const boards = [
      board('b1', 'One', [
        column('c1', 'In', [card('k1', 'A', ['story', 'id/a', 'type/ending'])]),
        column('c2', 'Out', [card('k2', 'B', ['story', 'id/b', 'vn/bogus'])], { play: false }),
      ], { playIncluded: true }),
      board('b2', 'Two', [column('c3', 'X', [card('k3', 'C', ['story', 'id/c', 'route/a', 'route/b'])])], { playIncluded: false }),
    ];
    const { doc, graph } = analyzeNarrative(boards, 0, settings);
    expect(doc.nodes.map((n) => n.id)).toEqual(['a']);
    expect(doc.warnings).toEqual([]);
    expect(graph.warnings).toEqual([]);
  });

  it('in scope "play" without flags plays only the active board', () => {
    const boards = [
      board('b1', 'One', [column('c1', 'X', [card('k1', 'A', ['story', 'id/a', 'type/ending'])])]),
      board('b2', 'Two', [column('c2', 'X', [card('k2', 'B', ['story', 'id/b', 'type/ending'])])]),
    ];
    expect(analyzeNarrative(boards, 1, settings, { scope: 'play' }).doc.nodes.map((n) => n.id)).toEqual(['b']);
    expect(analyzeNarrative(boards, 1, settings).doc.nodes.map((n) => n.id)).toEqual(['a', 'b']);
  });

  it('reads natural dialogue only for known speakers', () => {
    const boards = [
      board('b', 'B', [
        column('c', 'C', [
          card('k', 'Ava Lind: Hi there.\nava: Lower case works.\nBob: Who?\nNote: plain // a comment\n`renpy code`\n$ x = 1', [
            'story',
            'type/ending',
            'vn/character/ava/"Ava Lind"',
          ]),
        ]),
      ]),
    ];
    const { doc } = analyzeNarrative(boards, 0, settings);
    expect(doc.nodes[0]!.content).toEqual([
      { type: 'say', character: 'ava', text: 'Hi there.' },
      { type: 'say', character: 'ava', text: 'Lower case works.' },
      { type: 'narration', text: 'Bob: Who?' },
      { type: 'narration', text: 'Note: plain' },
      { type: 'code', lang: 'renpy', code: 'renpy code' },
      { type: 'code', lang: 'renpy', code: '$ x = 1' },
    ]);
    expect(doc.nodes[0]!.inlineComments).toEqual([
      { kind: 'line', text: 'a comment', start: 65, end: 77, line: 4, closed: true, beforeContentIndex: 4 },
    ]);
  });

  it('routes colliding Ren\'Py files apart', () => {
    const boards = [
      board('b1', 'Act One', [column('c1', 'X', [card('k1', 'A', ['story', 'id/a', 'story/start'])])]),
      board('b2', 'Side Act!', [column('c2', 'X', [card('k2', 'B', ['story', 'id/b', 'route/b'])])]),
      board('b3', 'side act', [column('c3', 'X', [card('k3', 'C', ['story', 'id/c', 'route/c'])])]),
      board('b4', 'Tagged', [column('c4', 'X', [card('k4', 'D', ['story', 'id/d', 'route/d', 'renpy/file/"Scripts\\\\script"'])])]),
    ];
    const { doc } = analyzeNarrative(boards, 0, settings);
    expect(doc.renpyFiles).toEqual({
      mainPath: 'script.rpy',
      byBoardId: { b1: 'script.rpy', b2: 'side_act.rpy', b3: 'side_act_2.rpy', b4: 'Scripts/script.rpy' },
    });
    expect(doc.warnings.filter((w) => w.code === 'play-renpy-file-collision').map((w) => w.message)).toEqual([
      'Ren\'Py output path "side_act.rpy" is used by more than one board; "side act" was routed to "side_act_2.rpy"',
    ]);
  });

  it('gives an empty document no nodes, no entry and no missing-entry error', () => {
    const { doc, edges } = analyzeNarrative([], 0, settings);
    expect(doc.nodes).toEqual([]);
    expect(doc.story.entryNodeId).toBeNull();
    expect(doc.warnings).toEqual([]);
    expect(edges).toEqual([]);
    const untagged = buildPlayDocument([board('b', 'B', [column('c', 'C', [card('k', 'x', ['author-only'])])])], 0);
    expect(codes(untagged)).toEqual([]);
  });

  it('warns about what cannot be played', () => {
    const boards = [
      board('b', 'B', [
        column('c', 'C', [
          card('k1', 'One', ['story', 'id/one', 'type/choice', 'vn/play/music/a.ogg/volume=9', 'vn/show/ghost//offstage', 'choice/broken']),
          card('k2', 'Two', ['story', 'id/two', 'vn/set/gold = gold + 1']),
          card('k3', 'Three', ['story', 'id/three', 'story/start', 'renpy/if/"renpy.seen_label(\'x\')"']),
        ]),
      ]),
    ];
    const { doc } = analyzeNarrative(boards, 0, settings);
    expect(codes(doc)).toEqual(
      expect.arrayContaining([
        'play-malformed-directive',
        'play-missing-character',
        'play-invalid-position',
        'play-structural-warning',
        'play-choice-single-target',
        'play-undeclared-variable',
        'play-node-no-outgoing',
        'play-missing-sprite',
      ]),
    );
    expect(doc.nodes[0]!.directives[0]).toMatchObject({ type: 'play', volume: 1 });
    expect(doc.nodes[2]!.guard).toEqual({ expr: { type: 'bool', value: false }, raw: 'false' });
    expect(doc.nodes[2]!.renpyGuard).toBe("renpy.seen_label('x')");
    expect(doc.story.entryNodeId).toBe('three');
  });
});
