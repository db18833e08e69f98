import { describe, expect, it } from 'vitest';
import type { PlayDocument, PlayNode, StoryAnnotation } from '../story/playDocument';
import { applyStoryCueExport } from './storyCueExport';

const annotation = (over: Partial<StoryAnnotation>): StoryAnnotation => ({
  kind: 'cue', type: 'BG', text: 'rain', raw: '@BG rain', start: 0, end: 8, bodyStart: 0, beforeContentIndex: 0, ...over,
});
const node: PlayNode = {
  id: 'n', type: 'scene', route: 'main', terminal: true, layer: 'story', directives: [], choices: [], mutations: [], incoming: [], outgoing: [],
  source: { columnName: 'c', cardId: 'k', cardIndex: 0 },
  content: [{ type: 'narration', text: 'Hello check there' }, { type: 'narration', text: 'Bye' }],
  inlineComments: [{ kind: 'line', text: 'note', start: 30, end: 36, line: 2, closed: true, beforeContentIndex: 1 }],
  storyAnnotations: [
    annotation({ kind: 'heading', text: 'Chapter', raw: '# Chapter', start: 0 }),
    annotation({ start: 10, beforeContentIndex: 1 }),
    annotation({ type: 'TK', text: 'check', raw: '@TK{check}', start: 20, inline: true, beforeContentIndex: 0, inlineOffset: 6 }),
  ],
};
const doc = { nodes: [node] } as unknown as PlayDocument;

describe('applyStoryCueExport', () => {
  it.each([
    ['comments', ['Chapter', 'Hello check there', 'Bye'], ['@BG rain', '@TK{check}', 'note'], [2, 1, 2]],
    ['text', ['Chapter', 'Hello @TK check there', '@BG rain', 'Bye'], ['note'], [3]],
    ['omit', ['Chapter', 'Hello check there', 'Bye'], ['note'], [2]],
  ] as const)('%s', (mode, texts, comments, positions) => {
    const out = applyStoryCueExport(doc, mode).nodes[0]!;
    expect(out.storyAnnotations).toBeUndefined();
    expect(out.content.map((b) => (b.type === 'narration' ? b.text : ''))).toEqual(texts);
    expect(out.inlineComments!.map((c) => c.text)).toEqual(comments);
    expect(out.inlineComments!.map((c) => c.beforeContentIndex)).toEqual(positions);
  });

  it('drops headings when asked to omit them', () => {
    expect(applyStoryCueExport(doc, 'omit', 'omit').nodes[0]!.content).toHaveLength(2);
  });
});
