import { describe, expect, it } from 'vitest';
import type { CardFields } from '../document';
import { adoptCardChange, hasUncommittedChanges, planCommit, resolveConflict, startDraft } from './draftState';
import { splitEditText } from './split';

const options = { dateFormat: 'YYYY-MM-DDTHH:mm:ss', namespace: 'vn' };

function card(fields: Partial<CardFields>): CardFields {
  return { text: 'Scene', important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...fields };
}

describe('an open draft', () => {
  it('takes a change underneath silently when nothing conflicts', () => {
    const draft = { ...startDraft(card({ tags: ['a'] }), options), text: 'Scene and more\n#a' };
    const next = adoptCardChange(draft, card({ tags: ['a'], tint: 'red' }), options);
    expect(next.conflict).toBeNull();
    expect(next.text).toBe('Scene and more\n::red #a');
    expect(hasUncommittedChanges(next)).toBe(true);
  });

  it('keeps what was typed on a conflict and settles it either way', () => {
    const draft = { ...startDraft(card({}), options), text: 'Scene\n!' };
    const conflicted = adoptCardChange(draft, card({ important: 3, tint: 'blue' }), options);
    expect(conflicted.text).toBe('Scene\n!');
    expect(conflicted.conflict?.fields).toEqual(['important']);
    expect(resolveConflict(conflicted, 'mine', options).text).toBe('Scene\n! ::blue');
    expect(resolveConflict(conflicted, 'theirs', options).text).toBe('Scene\n!!! ::blue');
  });

  it('commits a conflicted draft as its own values over the other changes', () => {
    const draft = { ...startDraft(card({}), options), text: 'Scene\n!' };
    const conflicted = adoptCardChange(draft, card({ important: 3, tint: 'blue' }), options);
    const plan = planCommit(conflicted, card({ important: 3, tint: 'blue' }), options);
    expect(plan).toMatchObject({ kind: 'edit', patch: { important: 1, tint: 'blue' } });
  });

  it.each([
    { name: 'an unchanged draft writes nothing', created: false, text: 'Scene', kind: 'none' },
    { name: 'trailing blanks are no change', created: false, text: 'Scene  \n', kind: 'none' },
    { name: 'a changed draft is an edit', created: false, text: 'Scene 2', kind: 'edit' },
    { name: 'a new card left empty is removed', created: true, text: '  ', kind: 'delete' },
    { name: 'an emptied old card is kept, empty', created: false, text: '', kind: 'edit' },
  ])('$name', ({ created, text, kind }) => {
    const draft = { ...startDraft(card(created ? { text: '' } : {}), options, 'end', created), text };
    expect(planCommit(draft, card(created ? { text: '' } : {}), options).kind).toBe(kind);
  });
});

describe('splitting a card', () => {
  it.each([
    {
      name: 'at the caret, metadata stays',
      text: 'First part\nSecond part\n::red #tag',
      at: [11, 11],
      current: { text: 'First part', tint: 'red', tags: ['tag'] },
      inserted: 'Second part',
    },
    { name: 'a selection is taken out', text: 'Keep this. Move this. Keep too.', at: [11, 21], current: { text: 'Keep this. Keep too.' }, inserted: 'Move this.' },
    { name: 'across a paragraph break', text: 'One\n\nTwo\n\nThree', at: [5, 10], current: { text: 'One\n\nThree' }, inserted: 'Two' },
  ])('$name', ({ text, at, current, inserted }) => {
    const result = splitEditText(text, at[0]!, at[1]!, options);
    expect(result?.current).toMatchObject(current);
    expect(result?.inserted.text).toBe(inserted);
  });

  it('gives the new card the format of the card', () => {
    expect(splitEditText('INT. HOUSE\n\nEXT. YARD\n::fnt', 12, 12, options)?.inserted).toEqual({ text: 'EXT. YARD', syntax: 'fountain' });
  });

  it('has nothing to split off at the end', () => {
    expect(splitEditText('All of it\n#tag', 9, 9, options)).toBeNull();
  });
});
