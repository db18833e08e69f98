import { describe, expect, it } from 'vitest';
import { STORY_MESSAGES as M } from './messages';
import { board, card, cardIn, column, run, stateOf } from './testState';
import type { StoryCommand } from './types';

const story = (playEnabled = true) =>
  stateOf(
    [
      board('b1', 'Tale', [
        column('c1', 'Act', [
          card('A', 'Alpha', ['story', 'id/a']),
          card('B', 'Bravo', ['story', 'id/b', 'from/a', 'map/caption/from/"a"/""/"On"']),
          card('Q', 'Ask', ['story', 'id/q', 'type/choice', 'choice/"k1"/"a"/"Back"']),
        ]),
      ]),
    ],
    playEnabled,
  );

describe('graph properties', () => {
  it('renames a story id and every reference to it, without switching play mode on', () => {
    const result = run(story(false), { type: 'setGraphMetadata', id: 'A', patch: { id: 'gate', route: 'side' } });
    expect(cardIn(result.state, 'A').tags).toEqual(['story', 'id/"gate"', 'route/"side"']);
    expect(cardIn(result.state, 'B').tags).toEqual(['story', 'id/b', 'from/"gate"', 'map/caption/from/"gate"/""/"On"']);
    expect(cardIn(result.state, 'Q').tags).toContain('choice/"k1"/"gate"/"Back"');
    expect(result.state.settings.playMode.enabled).toBe(false);
  });

  it.each<[string, StoryCommand, string]>([
    ['a referenced id cleared', { type: 'setGraphMetadata', id: 'A', patch: { id: '' } }, M.referencedId],
    ['an id another card has', { type: 'setGraphMetadata', id: 'A', patch: { id: 'b' } }, 'Story ID “b” is already used. Choose a unique ID.'],
    ['tags that changed meanwhile', { type: 'setGraphMetadata', id: 'A', patch: { label: 'x' }, expectedTags: ['story'] }, M.graphChanged],
    ['a branch name for a missing option', { type: 'setGraphOverride', id: 'Q', field: 'branch', value: 'x', outcomeKey: 'zz' }, M.optionChanged],
  ])('refuses %s', (_, command, message) => {
    expect(() => run(story(), command)).toThrow(message);
  });

  it('names a choice option’s branch', () => {
    const result = run(story(), { type: 'setGraphOverride', id: 'Q', field: 'branch', value: 'Homeward', outcomeKey: 'k1' });
    expect(cardIn(result.state, 'Q').tags.at(-1)).toBe('gitgraph/branch/"k1"/"Homeward"');
  });
});
