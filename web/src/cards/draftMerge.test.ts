import { describe, expect, it } from 'vitest';
import { mergeDraft } from './draftMerge';
import { cardEditText, parseEditText } from './editText';

const options = { dateFormat: 'YYYY-MM-DDTHH:mm:ss', namespace: 'vn' };
const fields = (text: string) => ({ ...parseEditText(text, options), groupId: null });

function merge(base: string, mine: string, theirs: string) {
  const result = mergeDraft(fields(base), fields(mine), fields(theirs), options.namespace);
  return result.conflicts.length > 0 ? { conflicts: result.conflicts } : { text: cardEditText(result.merged, options) };
}

describe('three-way merge of a card draft', () => {
  it.each([
    { name: 'draft text and document tint both kept', base: 'Scene', mine: 'Scene revised', theirs: 'Scene\n::red', out: { text: 'Scene revised\n::red' } },
    { name: 'document text and draft tag both kept', base: 'Scene', mine: 'Scene\n#hero', theirs: 'Scene two', out: { text: 'Scene two\n#hero' } },
    { name: 'same change on both sides is no conflict', base: 'A', mine: 'A\n!!', theirs: 'A\n!!', out: { text: 'A\n!!' } },
    { name: 'different importance on both sides', base: 'A', mine: 'A\n!', theirs: 'A\n!!!', out: { conflicts: ['important'] } },
    { name: 'different text on both sides', base: 'A', mine: 'A mine', theirs: 'A theirs', out: { conflicts: ['text'] } },
    { name: 'tags follow the document order, then the draft', base: 'A\n#x', mine: 'A\n#y #x', theirs: 'A\n#z #x', out: { text: 'A\n#z #x #y' } },
    { name: 'a tag the draft removed stays removed', base: 'A\n#x #y', mine: 'A\n#x', theirs: 'A\n::red #x #y', out: { text: 'A\n::red #x' } },
    { name: 'a tag the document removed stays removed', base: 'A\n#x #y', mine: 'A b\n#x #y', theirs: 'A\n#y', out: { text: 'A b\n#y' } },
    { name: 'one guard slot changed on both sides', base: 'A\n#vn/if/x', mine: 'A\n#vn/if/y', theirs: 'A\n#vn/if/z', out: { conflicts: ['tag:guard'] } },
    {
      name: 'mutations of different variables merge',
      base: 'A\n::#vn/set/score=1',
      mine: 'A\n::#vn/set/score=2',
      theirs: 'A\n::#vn/set/score=1 ::#vn/set/lives=3',
      out: { text: 'A\n::#vn/set/score=2 ::#vn/set/lives=3' },
    },
    {
      name: 'one mutation changed on both sides',
      base: 'A\n::#vn/set/score=1',
      mine: 'A\n::#vn/set/score=2',
      theirs: 'A\n::#vn/set/score=5',
      out: { conflicts: ['tag:mutation:score'] },
    },
    {
      name: 'choice outcomes by key',
      base: 'A\n#choice/k1/b/Go',
      mine: 'A\n#choice/k1/b/Run',
      theirs: 'A\n#choice/k1/b/Go #choice/k2/c/Stay',
      out: { text: 'A\n#choice/k1/b/Run #choice/k2/c/Stay' },
    },
    { name: 'a character shown differently on both sides', base: 'A\n#vn/show/ava/happy', mine: 'A\n#vn/show/ava/sad', theirs: 'A\n#vn/hide/ava', out: { conflicts: ['tag:character:ava'] } },
    { name: 'two predecessors are two slots', base: 'A\n#from/b', mine: 'A\n#from/b #from/c', theirs: 'A\n#from/b #from/d', out: { text: 'A\n#from/b #from/d #from/c' } },
    { name: 'story layer is one slot', base: 'A\n#story', mine: 'A\n#author-only', theirs: 'A\n#story ::red', out: { text: 'A\n::red #author-only' } },
  ])('$name', ({ base, mine, theirs, out }) => {
    expect(merge(base, mine, theirs)).toEqual(out);
  });

  it('keeps the draft for conflicting fields unless told otherwise', () => {
    const base = fields('A');
    const mine = fields('A\n!');
    const theirs = fields('A\n!!! ::blue');
    expect(mergeDraft(base, mine, theirs, 'vn').merged).toMatchObject({ important: 1, tint: 'blue' });
    expect(mergeDraft(base, mine, theirs, 'vn', 'theirs').merged).toMatchObject({ important: 3, tint: 'blue' });
  });
});
