import { describe, expect, it } from 'vitest';
import { formatColumnHeading, parseColumnHeading } from './columnHeading';

describe('parseColumnHeading', () => {
  it.each([
    { text: 'Ideas', name: 'Ideas', tint: null, countView: undefined, play: undefined },
    { text: 'Ideas ::Red ::count_view ::no_play', name: 'Ideas', tint: 'red', countView: true, play: false },
    { text: 'Ideas ::red ::blue', name: 'Ideas', tint: 'blue', countView: undefined, play: undefined },
    { text: 'Ideas ::no_count_view ::count_view', name: 'Ideas', tint: null, countView: true, play: undefined },
    { text: 'Ideas ::sparkle ::red', name: 'Ideas ::sparkle', tint: 'red', countView: undefined, play: undefined },
    { text: '::red', name: '::red', tint: null, countView: undefined, play: undefined },
    { text: 'A ::play ', name: 'A', tint: null, countView: undefined, play: true },
    { text: '  Spaced name  ', name: 'Spaced name', tint: null, countView: undefined, play: undefined },
  ])('"$text"', ({ text, ...expected }) => {
    const heading = parseColumnHeading(text);
    expect(heading.name).toBe(expected.name);
    expect(heading.tint).toBe(expected.tint);
    expect(heading.countView).toBe(expected.countView);
    expect(heading.play).toBe(expected.play);
  });

  it('writes the tokens in a fixed order that reads back the same', () => {
    const column = { name: 'Act One', tint: 'teal' as const, countView: false, play: true };
    const text = formatColumnHeading(column);
    expect(text).toBe('Act One ::teal ::no_count_view ::play');
    expect(parseColumnHeading(text)).toEqual(column);
  });
});
