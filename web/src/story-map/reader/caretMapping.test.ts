import { describe, expect, it } from 'vitest';
import { renderCard } from '../../card-content/testing';
import { runOffsetInSource, shownOffsetInSource, sourceOffsetOfHit } from './caretMapping';

function textNodeWith(root: Element, text: string): Text {
  const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) if (node.textContent?.includes(text)) return node as Text;
  throw new Error(`no text node holds ${text}`);
}

describe('runOffsetInSource', () => {
  it.each([
    // source, run, shown offset, source offset
    ['See **bold** here', { start: 6, end: 10, text: 'bold' }, 2, 8],
    ['See **bold** here', { start: 6, end: 10, text: 'bold' }, 99, 10],
    ['a \\*star\\* b', { start: 0, end: 12, text: 'a *star* b' }, 3, 4],
    ['x &amp; y', { start: 0, end: 9, text: 'x & y' }, 4, 8],
    ['quote "it"', { start: 0, end: 10, text: 'quote “it”' }, 8, 6],
    ['short', { start: 3, end: 50, text: 'rt' }, 2, 5],
  ])('in %j maps %j at %i to %i', (source, run, k, expected) => {
    expect(runOffsetInSource(source, run, k)).toBe(expected);
  });
});

describe('shownOffsetInSource', () => {
  const source = 'story/start\n\nMira: Hello {name}, come in.\n\nThe door creaks.';
  it.each([
    ['the same text', source, 20, 20],
    ['a narration line', 'story/start\n\n**Mira:** Hello Ana, come in.\n\nThe door creaks.', 'story/start\n\n**Mira:** Hello Ana, come in.\n\nThe d'.length, source.indexOf('door') + 1],
    ['a say line after the filled-in name', 'story/start\n\n**Mira:** Hello Ana, come in.', 'story/start\n\n**Mira:** Hello Ana, '.length, source.indexOf('come in')],
    ['a line the card does not hold', 'Nothing like it', 4, 0],
  ])('%s', (_name, shown, offset, expected) => {
    expect(shownOffsetInSource(shown, offset, source)).toBe(expected);
  });
});

describe('sourceOffsetOfHit', () => {
  const text = '# Storm\n\nThe **rain** falls\n\n- one\n- two';
  const { root } = renderCard(text, { trackSource: true });

  it.each([
    ['inside bold text', 'rain', 2, text.indexOf('rain') + 2],
    ['in the heading', 'Storm', 0, text.indexOf('Storm')],
    ['after the bold run', ' falls', 1, text.indexOf(' falls') + 1],
    ['in a list item', 'two', 3, text.length],
  ])('%s', (_name, holder, offset, expected) => {
    expect(sourceOffsetOfHit(root, text, { node: textNodeWith(root, holder), offset })).toBe(expected);
  });

  it('places a caret between runs after the run before it, and refuses one outside', () => {
    const item = root.querySelectorAll('li')[1]!;
    expect(sourceOffsetOfHit(root, text, { node: item, offset: 0 })).toBe(text.indexOf('one') + 3);
    expect(sourceOffsetOfHit(root, text, { node: document.body, offset: 0 })).toBeNull();
    expect(sourceOffsetOfHit(root, text, null)).toBeNull();
  });

  it('reads raw text as one run of the whole source', () => {
    const raw = 'line one\n**kept** as written';
    const shown = renderCard(raw, { syntax: 'raw', trackSource: true }).root;
    expect(sourceOffsetOfHit(shown, raw, { node: textNodeWith(shown, 'kept'), offset: raw.indexOf('kept') })).toBe(raw.indexOf('kept'));
  });
});
