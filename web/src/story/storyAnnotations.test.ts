import { describe, expect, it } from 'vitest';
import { createDefaultHeadingOutline } from '../document/headingOutline';
import { analyzeNarrative } from '.';
import { board, card, column } from './testBoards';

const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown', storyCues: { NOTE: { color: '#336699' } } };

function node(text: string, options: { outline?: boolean; syntax?: 'markdown' | 'fountain'; more?: ReturnType<typeof card>[] } = {}) {
  const outline = { ...createDefaultHeadingOutline(), enabled: options.outline ?? false };
  const boards = [
    board('b1', 'Tale', [column('c1', 'Act', [card('k1', text, ['story', 'story/start', 'id/open'], options.syntax ? { syntax: options.syntax } : {}), ...(options.more ?? [])])], {
      headingOutline: outline,
    }),
  ];
  return analyzeNarrative(boards, 0, settings, { documentPath: '/d/tale.md' }).doc.nodes.find((n) => n.id === 'open')!;
}

describe('story cues and headings in the play document', () => {
  it('lifts cue lines and groups out of the narration, inline cues keep their words', () => {
    const text = '@BG Rain on the glass\nThe door opens.\n@GRP Memory\nShe was @TK{seven} then.\n@END\n@NOTE check';
    const n = node(text);
    expect(n.content).toEqual([
      { type: 'narration', text: 'The door opens.' },
      { type: 'narration', text: 'She was seven then.' },
    ]);
    const annotations = n.storyAnnotations!;
    expect(annotations.map((a) => [a.kind, a.type, a.text, a.beforeContentIndex])).toEqual([
      ['cue', 'BG', 'Rain on the glass', 0],
      ['open', 'GRP', 'Memory', 1],
      ['cue', 'TK', 'seven', 1],
      ['close', 'END', '', 2],
      ['cue', 'NOTE', 'check', 2],
    ]);
    for (const a of annotations) expect(text.slice(a.start, a.end)).toBe(a.raw);
    expect(annotations[1]!.groupKey).toMatch(/^\d+-/);
    expect(annotations[2]).toMatchObject({ inline: true, inlineOffset: 'She was '.length });
  });

  it('lifts headings only where the board outline is on', () => {
    const text = '# Night {#n}\nIt is dark.';
    expect(node(text).content.map((b) => (b as { text: string }).text)).toEqual(['# Night {#n}', 'It is dark.']);
    const n = node(text, { outline: true });
    expect(n.content).toEqual([{ type: 'narration', text: 'It is dark.' }]);
    expect(n.storyAnnotations).toEqual([
      { kind: 'heading', type: 'H1', text: 'Night', raw: '# Night {#n}', start: 0, end: 12, bodyStart: 0, level: 1, beforeContentIndex: 0 },
    ]);
  });

  it('a screenplay card keeps its cue lines as written', () => {
    const n = node('@BG Rain\nINT. HOUSE', { syntax: 'fountain' });
    expect(n.storyAnnotations).toBeUndefined();
  });

  it('offsets stay in the card text around comments and tag tokens', () => {
    const text = 'Intro // aside\n@BG Rain ::#mood/dark\nEnd.';
    const [cue] = node(text).storyAnnotations!;
    expect(cue!.raw.trim()).toBe('@BG Rain');
    expect(text.slice(cue!.start, cue!.end)).toBe(cue!.raw);
  });

  it('instances of other cards are read in place, a cycle adds nothing', () => {
    const more = [card('k2', 'The harbour lies still. ![](#^mk-start)', [], { linkId: 'mk-harbour' })];
    const n = node('Look: ![](#^mk-harbour)', { more: [{ ...more[0]! }] });
    expect(n.content).toEqual([{ type: 'narration', text: 'Look: The harbour lies still.' }]);
  });
});
