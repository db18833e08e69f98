import { describe, expect, it } from 'vitest';
import { parseCardText } from '../../document';
import { cardStarting, SCENES, stateFrom } from '../testing/documents';
import { editorHandOff, type EditorHandOff } from './editorHandOff';

const state = stateFrom(SCENES.replace('* Morning', '* Morning ::#rain'));
const card = cardStarting(state.boards, 'Morning');
const opened = 'Morning ::#rain\nRain on the roofs.';
const handOff = (over: Partial<EditorHandOff>): EditorHandOff => ({
  state,
  settings: state.settings,
  editorText: opened,
  openedText: opened,
  card,
  replacement: 'Morning\nSun on the roofs.',
  updateAction: (text) => ({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 4, item: parseCardText(text) }),
  ...over,
});
const keyOf = (fn: () => unknown) => {
  try {
    fn();
  } catch (error) {
    return (error as Error).message;
  }
  return null;
};

describe('rewrites handed to an open card editor', () => {
  it('hands back the card source with the new prose and its tags kept', () => {
    const source = editorHandOff(handOff({}));
    expect(parseCardText(source)).toMatchObject({ text: 'Morning\nSun on the roofs.', tags: ['rain'] });
  });

  it('hands a selection replacement over as it is', () => {
    expect(editorHandOff(handOff({ replacement: 'Sun', selection: { resultingText: (r) => opened.replace('Rain', r) } }))).toBe('Sun');
  });

  it.each([
    ['the editor changed since the request opened', { editorText: `${opened} more` }, 'ai.feedback.stale'],
    ['a selection replacement carries a tag', { replacement: 'Sun ::#x', selection: { resultingText: (r: string) => r } }, 'ai.feedback.proseOnly'],
    ['a whole-card replacement starts with a tag', { replacement: '::#late Morning' }, 'ai.feedback.proseOnly'],
  ])('refuses when %s', (_name, over, key) => {
    expect(keyOf(() => editorHandOff(handOff(over)))).toBe(key);
  });
});
