import { describe, expect, it } from 'vitest';
import { collectPreloadReferences } from './preloadReferences';

const board = (name: string, ...texts: string[]) => ({ name, columns: [{ items: texts.map((text) => ({ text })) }] });

describe('references to preload', () => {
  it('keeps local embeds once per board, in the order found', () => {
    const boards = [
      board('A', '![[a.png]] and ![[./maps/m.pdf]]', '![[a.png]] again, ![[sub\\b.mp3]]'),
      board('B', '![[a.png]]'),
    ];
    expect(collectPreloadReferences(boards)).toEqual([
      { boardName: 'A', reference: 'a.png' },
      { boardName: 'A', reference: './maps/m.pdf' },
      { boardName: 'A', reference: 'sub/b.mp3' },
      { boardName: 'B', reference: 'a.png' },
    ]);
  });

  it('takes quoted media names from scene lines in any quotes, and nothing else', () => {
    const text = '::#vn/scene\nbg "Forest.JPG" music “theme.ogg” voice „line.wav“ «door.mp3» say "Hello there"';
    expect(collectPreloadReferences([board('A', text)]).map((r) => r.reference)).toEqual([
      'Forest.JPG',
      'theme.ogg',
      'line.wav',
      'door.mp3',
    ]);
    expect(collectPreloadReferences([board('A', 'bg "Forest.jpg" without a scene marker')])).toEqual([]);
  });

  it.each(['https://x.org/a.png', 'http://x.org/a.png', 'ftp://x.org/a.png', 'data:image/png.png'])(
    'leaves out %s',
    (reference) => {
      expect(collectPreloadReferences([board('A', `::#vn/s "${reference}"`)])).toEqual([]);
    },
  );

  it('skips references inside code fences', () => {
    expect(collectPreloadReferences([board('A', '```\n![[a.png]]\n```')])).toEqual([]);
  });
});
