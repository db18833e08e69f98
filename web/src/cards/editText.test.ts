import { describe, expect, it } from 'vitest';
import type { CardFields } from '../document';
import { cardEditText, parseEditText, patchFromEditText } from './editText';

const iso = { dateFormat: 'YYYY-MM-DDTHH:mm:ss', namespace: 'vn' };
const dotted = { dateFormat: 'DD.MM.YYYY', namespace: 'vn' };

function card(fields: Partial<CardFields>): CardFields {
  return { text: 'Text', important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...fields };
}

describe('edit text', () => {
  it.each([
    { name: 'plain text has no tokens', card: card({ text: 'Just words' }), options: iso, text: 'Just words' },
    {
      name: 'tokens in their order after one line break',
      card: card({ important: 2, dueDate: '2025-03-04', tint: 'blue', blur: 'focus', syntax: 'fountain', tags: ['hero', 'place/"old town"'], contentCollapsed: true, play: false }),
      options: iso,
      text: 'Text\n::collapse ::no_play !! ::2025-03-04 ::blue ::blur_focus ::fnt #hero ::#place/"old town"',
    },
    { name: 'a gap before the tokens', card: card({ tags: ['a'], metadataGap: true }), options: iso, text: 'Text\n\n#a' },
    { name: 'the document date pattern', card: card({ dueDate: '2025-03-04' }), options: dotted, text: 'Text\n::04.03.2025' },
    { name: 'a collapsed group head', card: card({ text: '# Act', kind: 'group', collapsed: true }), options: iso, text: '# Act\n::group ::collapsed' },
    { name: 'tokens first before an unclosed comment', card: card({ text: 'a /* open', important: 1 }), options: iso, text: '!\na /* open' },
    { name: 'comments as quoted tokens', card: card({ comment: 'Say "hi"', lineComments: { 0: 'first' } }), options: iso, text: 'Text\n::vn/comment/"Say \\"hi\\"" ::vn/comment/line/1/"first"' },
  ])('$name', ({ card: c, options, text }) => {
    expect(cardEditText(c, options)).toBe(text);
    const back = parseEditText(text, options);
    expect({ ...back, groupId: null }).toEqual(c);
  });

  it('clears on commit what the edit text no longer holds, and keeps the link id', () => {
    const patch = patchFromEditText('New text\n!', iso);
    expect(patch).toMatchObject({ text: 'New text', important: 1, tint: undefined, blur: undefined, tags: [] });
    expect('linkId' in patch).toBe(false);
  });
});
