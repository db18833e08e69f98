import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { applyNode, isEnded, nextSteps, type PlayDocument, type StageSnapshot } from '../story';
import { board, card, column } from '../story/testBoards';
import { readPlayDocument } from './playDocumentReader';
import { exportPlayModeJson, playModeJsonDocument } from './playModeJson';
import { randomStory } from './randomStories';
import { analyseStory, TEST_STORIES } from './testStories';

/** Walks a story by the player's rules, taking the `pick`-th way at every step. */
function walk(doc: PlayDocument, pick: number): { path: string[]; ended: boolean; stage: StageSnapshot | null } {
  const nodes = new Map(doc.nodes.map((n) => [n.id, n] as const));
  const initial = Object.fromEntries(Object.values(doc.variables).map((v) => [v.name, v.init]));
  const path: string[] = [];
  let stage: StageSnapshot | null = null;
  let current = doc.story.entryNodeId !== null ? nodes.get(doc.story.entryNodeId) : undefined;
  while (current && path.length < 60) {
    path.push(current.id);
    stage = applyNode(stage, current, initial);
    if (isEnded(current, stage.variables, nodes)) return { path, ended: true, stage };
    const steps = nextSteps(current, stage.variables, nodes);
    if (steps.length === 0) break;
    current = nodes.get(steps[pick % steps.length]!.target);
  }
  return { path, ended: false, stage };
}

function roundTrip(doc: PlayDocument) {
  const bundle = exportPlayModeJson(doc, '/stories/tale.md', 'Tale');
  const read = readPlayDocument(bundle.files[0]!.content);
  if (!read.ok) throw new Error(read.error);
  return { bundle, read: read.doc };
}

describe('the play-mode JSON export', () => {
  it('points every medium at its planned copy and drops the source stamps', () => {
    const doc = analyseStory([
      board('b1', 'Tale', [
        column('c1', 'Scenes', [
          card('k1', '![[maps/Old Map.png]]', [
            'story',
            'story/start',
            'id/s',
            'type/ending',
            'vn/asset/bg/forest/woods.jpg',
            'vn/asset/sprite/ava/happy/a.png',
            'vn/play/ambient loop/"./rain.ogg"/loop',
          ]),
        ]),
      ]),
    ]);
    const json = playModeJsonDocument(doc);
    expect(json.assets.backgrounds.forest).toEqual({ id: 'forest', file: 'images/bg/forest.jpg', source: 'declared', sourceCardId: 'k1' });
    expect(json.assets.sprites.ava!.happy!.file).toBe('images/sprites/ava/happy.png');
    expect(Object.keys(json.assets.audio)).toEqual(['audio/ambient_loop/rain.ogg']);
    expect(json.assets.audio['audio/ambient_loop/rain.ogg']).toMatchObject({ id: 'audio/ambient_loop/rain.ogg', file: 'audio/ambient_loop/rain.ogg' });
    expect(json.nodes[0]!.directives[0]).toMatchObject({ type: 'play', file: 'audio/ambient_loop/rain.ogg' });
    expect(json.nodes[0]!.content[0]).toEqual({ type: 'image', filename: 'images/content/Old_Map.png', width: null, height: null });
    // The document given stays as it was.
    expect(doc.assets.backgrounds.forest!.file).toBe('woods.jpg');
  });

  it.each([
    ['The Rain! 2', 'Board', 'the_rain_2.storyplay.json'],
    ['', 'Ünïcode Board', 'n_code_board.storyplay.json'],
    ['¿?', 'x', 'board.storyplay.json'],
  ])('names the file of %j (board %j) %j', (title, boardName, expected) => {
    const doc = { ...analyseStory([]), story: { title, mode: 'story' as const, entryNodeId: null } };
    expect(exportPlayModeJson(doc, null, boardName).files[0]!.path).toBe(expected);
  });

  it('writes two-space JSON with a final line feed and hands over the plan\'s copies', () => {
    const doc = analyseStory(TEST_STORIES.find((s) => s.name === 'scene fade')!.boards);
    const { bundle } = roundTrip(doc);
    expect(bundle.files[0]!.content).toMatch(/^\{\n {2}"schemaVersion": "0\.2\.0",\n/);
    expect(bundle.files[0]!.content.endsWith('}\n')).toBe(true);
    expect(bundle.assets).toEqual({
      copies: [
        { sourceFile: 'forest.jpg', destRelPath: 'images/bg/forest.jpg', boardName: 'Journey', documentPath: '/stories/tale.md' },
        { sourceFile: 'Town Square.png', destRelPath: 'images/bg/town.png', boardName: 'Journey', documentPath: '/stories/tale.md' },
      ],
      documentPath: '/stories/tale.md',
      boardName: 'Tale',
    });
  });

  it.each(TEST_STORIES)('of "$name" reads back equal and plays to the same ending', (story) => {
    const doc = analyseStory(story.boards);
    const { read } = roundTrip(doc);
    expect(read).toEqual(playModeJsonDocument(doc));
    for (const pick of [0, 1]) {
      const before = walk(doc, pick);
      const after = walk(read, pick);
      expect({ path: after.path, ended: after.ended, variables: after.stage?.variables }).toEqual({
        path: before.path,
        ended: before.ended,
        variables: before.stage?.variables,
      });
    }
  });

  it('of random stories reads back equal and plays to the same ending', () => {
    fc.assert(
      fc.property(randomStory, fc.nat(3), (boards, pick) => {
        const doc = analyseStory(boards);
        const { read } = roundTrip(doc);
        expect(read).toEqual(playModeJsonDocument(doc));
        expect(walk(read, pick).path).toEqual(walk(doc, pick).path);
      }),
      { numRuns: 60, seed: 126 },
    );
  });
});

describe('the strict play-document reader', () => {
  const valid = JSON.parse(exportPlayModeJson(analyseStory(TEST_STORIES[0]!.boards), null, 'B').files[0]!.content) as Record<string, unknown>;
  const edited = (change: (doc: any) => void) => {
    const copy = structuredClone(valid);
    change(copy);
    return readPlayDocument(JSON.stringify(copy));
  };

  it.each<[string, (doc: any) => void, string]>([
    ['an unknown field', (d) => (d.extra = 1), 'extra: expected no such field'],
    ['a missing field', (d) => delete d.story.entryNodeId, 'story.entryNodeId: expected a value'],
    ['a mistyped field', (d) => (d.nodes[0].terminal = 'no'), 'nodes[0].terminal: expected true or false'],
    ['an unknown directive', (d) => d.nodes[0].directives.push({ type: 'dance', raw: 'x' }), 'nodes[0].directives[0].type: expected "scene" or "show" or "hide" or "clear" or "play" or "stop"'],
    ['a broken expression', (d) => (d.nodes[2].guard.expr = { type: 'binary', op: '**', left: { type: 'num', value: 1 }, right: { type: 'num', value: 2 } }), 'nodes[2].guard.expr.op: expected "or" or "and" or "==" or "!=" or "<" or "<=" or ">" or ">=" or "+" or "-" or "*" or "/" or "%"'],
    ['a list in place of a record', (d) => (d.variables = []), 'variables: expected an object'],
  ])('refuses %s', (_, change, error) => {
    expect(edited(change)).toEqual({ ok: false, error });
  });

  it('refuses text that is not JSON and keeps a "__proto__" key as a plain key', () => {
    expect(readPlayDocument('{').ok).toBe(false);
    const read = readPlayDocument(JSON.stringify(valid).replace('"routes":{', '"routes":{"__proto__":{"id":"p","label":"p"},'));
    expect(read.ok && Object.getPrototypeOf(read.doc.routes)).toBe(Object.prototype);
    expect(read.ok && Object.keys(read.doc.routes)).toEqual(['__proto__', 'main']);
  });
});
