import { describe, expect, it } from 'vitest';
import { removeBlockIds } from './flatten';
import { segmentCardText } from './segments';

const kinds = (text: string) =>
  segmentCardText(text).map((s) => {
    switch (s.type) {
      case 'text': return ['text', s.value];
      case 'image': return ['image', s.filename, s.width, s.height];
      case 'pdf': case 'audio': return [s.type, s.filename];
      case 'code': return ['code', s.lang, s.code];
      case 'mermaid': case 'plot': return [s.type, s.code];
      case 'instance': return ['instance', s.label, s.mode, s.target];
    }
  });

describe('segmenting card text', () => {
  it.each([
    { name: 'plain text is one segment', text: 'just *words*', out: [['text', 'just *words*']] },
    { name: 'image between text', text: 'a ![[p.png|10x20]] b', out: [['text', 'a '], ['image', 'p.png', 10, 20], ['text', ' b']] },
    { name: 'pdf and audio', text: '![[d.pdf]]![[s.ogg]]', out: [['pdf', 'd.pdf'], ['audio', 's.ogg']] },
    { name: 'mermaid fence in any case', text: '```Mermaid\ngraph TD\n```', out: [['mermaid', 'graph TD']] },
    { name: 'plot with tildes', text: '~~~plot\ny = x\n~~~\nafter', out: [['plot', 'y = x'], ['text', '\nafter']] },
    { name: 'code languages', text: '```ink\n-> END\n```', out: [['code', 'ink', '-> END']] },
    { name: 'info word must end', text: '```mermaidx\nx\n```', out: [['text', '```mermaidx\nx\n```']] },
    { name: 'other fences stay text with their embeds', text: '```js\n![[a.png]]\n```', out: [['text', '```js\n![[a.png]]\n```']] },
    { name: 'inline code hides an embed', text: 'see `![[a.png]]`', out: [['text', 'see `![[a.png]]`']] },
    { name: 'card instance', text: '![Intro](#^mk-a1)', out: [['instance', 'Intro', 'card', '#^mk-a1']] },
    { name: 'block instance by section', text: '![](other.md#card/plan)', out: [['instance', '', 'block', 'other.md#card/plan']] },
    { name: 'block instance by block id', text: '![x](#^mkb-1)', out: [['instance', 'x', 'block', '#^mkb-1']] },
    { name: 'web image is text', text: '![x](https://a.b/c.png#frag)', out: [['text', '![x](https://a.b/c.png#frag)']] },
  ])('$name', ({ text, out }) => {
    expect(kinds(text)).toEqual(out);
  });
});

describe('block-id markers', () => {
  it('are removed with the blanks before them, and offsets map back', () => {
    const prepared = removeBlockIds('Para ^mkb-a1\nnext ^mkb-b2 tail');
    expect(prepared.text).toBe('Para\nnext tail');
    expect(prepared.toSource(5)).toBe(13);
    expect(prepared.toSource(4, true)).toBe(4);
    expect(removeBlockIds('x^mkb-a1').text).toBe('x^mkb-a1');
  });
});
