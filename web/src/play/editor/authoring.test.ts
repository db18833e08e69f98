import { describe, expect, it } from 'vitest';
import { makeCard } from '../../document/testCards';
import { TranslationOverlay } from '../../story/translation';
import { go, node, say } from '../../test/playNodes';
import { buildNodeAuthoring } from './authoring';

const slice = (source: string, r: { start: number; end: number } | null) => (r ? source.slice(r.start, r.end) : null);

describe('buildNodeAuthoring', () => {
  it('finds each line once in the source, across cut comments, and gives up on repeated ones', () => {
    const card = makeCard({ text: 'Rain /* wet */falls\n// aside\nRain\nRain\n![[quay.png]]', tint: 'red' });
    const n = node('a', {
      content: [say('Rain falls'), say('Rain'), { type: 'image', filename: 'quay.png', width: null, height: null }, say('Not there')],
    });
    const a = buildNodeAuthoring(n, card, { namespace: 'vn' });
    expect(a.source).toBe('Rain /* wet */falls\n// aside\nRain\nRain\n![[quay.png]]\n::red');
    // "Rain falls" is only whole once the comment is cut; its range spans the comment in the source
    expect(slice(a.source, a.contentRanges[0]!)).toBe('Rain /* wet */falls');
    expect(a.contentRanges[1]).toBeNull();
    expect(slice(a.source, a.contentRanges[2]!)).toBe('![[quay.png');
    expect(a.contentRanges[3]).toBeNull();
  });

  it('counts offsets from the text when the tokens had to go first', () => {
    const card = makeCard({ text: 'Idea /* open\nthought', tint: 'red' });
    const a = buildNodeAuthoring(node('a', { content: [say('Idea')] }), card, { namespace: 'vn' });
    expect(a.source.startsWith('::red\n')).toBe(true);
    expect(slice(a.source, a.contentRanges[0]!)).toBe('Idea');
  });

  it.each([
    [{ label: 'Harbour' }, '\n\n  First words\nmore', 'Harbour'],
    [{}, '\n\n  First words\nmore', 'First words'],
    [{}, '', 'a'],
  ])('titles %j with text %j as %s', (extra, text, title) => {
    expect(buildNodeAuthoring(node('a', extra), makeCard({ text }), { namespace: 'vn' }).title).toBe(title);
  });

  it('carries the played translation with its live menu captions', () => {
    const card = makeCard({ text: 'Which way?', linkId: 'mk-1' });
    const overlay = new TranslationOverlay({
      cards: { 'mk-1': { translation: 'Welcher Weg?', choices: { north: { translation: 'Nach Norden' }, 'target:s': { status: 'removed', translation: 'x' } } } },
    });
    const n = node('a', {
      type: 'choice',
      content: [say('Welcher Weg?')],
      choices: [{ ...go('n', 'menu'), id: 'north', text: 'Nach Norden' }, { ...go('s', 'menu'), text: 'South' }],
    });
    const sourceNode = node('a', { choices: [{ ...go('n', 'menu'), id: 'north', text: 'North' }, { ...go('s', 'menu'), text: 'South' }] });
    const a = buildNodeAuthoring(n, card, { namespace: 'vn', translation: { language: 'de', overlay, sourceNode } });
    expect(a.translation).toEqual({
      language: 'de',
      text: 'Welcher Weg?',
      contentRanges: [{ start: 0, end: 12 }],
      choices: [{ key: 'north', source: 'North', text: 'Nach Norden' }],
    });
    expect(buildNodeAuthoring(n, makeCard({ text: 'Which way?' }), { namespace: 'vn', translation: { language: 'de', overlay } }).translation).toBeUndefined();
  });
});
