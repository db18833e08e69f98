import { describe, expect, it } from 'vitest';
import { escapeRenpyMarkup, fileNameParts, renpyIdentifier, renpyImageTag, sanitizeMediaName, UniqueNames } from './renpyNames';
import { renpyTextWithTags } from './renpyText';

describe('Ren\'Py names', () => {
  it.each([
    ['ava', 'ava'],
    ['Ava Lee', 'Ava_Lee'],
    ['___', 'fb'],
    ['', 'fb'],
    ['2nd', '_2nd'],
    ['día', 'd_a'],
    ['🌧rain', '_rain'],
  ])('identifier of %j is %j', (text, expected) => {
    expect(renpyIdentifier(text, 'fb')).toBe(expected);
  });

  it('image tags keep underscores and name the empty tag', () => {
    expect(renpyImageTag('bg rain-2')).toBe('bg_rain_2');
    expect(renpyImageTag('')).toBe('unnamed');
    expect(renpyImageTag('__')).toBe('__');
  });

  it('numbers taken names from 2 on, past reserved ones', () => {
    const names = new UniqueNames(['start']);
    expect(['start', 'a', 'a', 'start', 'a_2'].map((n) => names.claim(n))).toEqual(['start_2', 'a', 'a_2', 'start_3', 'a_2_2']);
  });

  it.each([
    ['Café Noir.png', 'Cafe_Noir.png'],
    ['..hidden..', 'hidden'],
    ['a  b//c', 'a_b_c'],
    ['日本', 'asset'],
    ['ﬁle', 'file'],
  ])('media name of %j is %j', (text, expected) => {
    expect(sanitizeMediaName(text)).toBe(expected);
  });

  it.each([
    ['./music\\Theme.OGG', { stem: 'Theme', ext: '.ogg' }],
    ['a/b.c/d', { stem: 'd', ext: '' }],
    ['.hidden', { stem: '.hidden', ext: '' }],
    ['x.tar.GZ', { stem: 'x.tar', ext: '.gz' }],
  ])('file name parts of %j', (path, expected) => {
    expect(fileNameParts(path)).toEqual(expected);
  });
});

describe('shown text', () => {
  const variables = new Set(['coins', 'näme']);
  it.each([
    ['[laughs] {sigh}', '[[laughs] {{sigh}'],
    ['[coins] and [näme]', '[coins] and [näme]'],
    ['[coins](http://x) [coin]', '[[coins](http://x) [[coin]'],
    ['50% off', '50%% off'],
    ['a ] b }', 'a ] b }'],
  ])('%j is written %j', (text, expected) => {
    expect(escapeRenpyMarkup(text, variables)).toBe(expected);
  });

  it.each([
    ['**Stop!** she said', '{b}Stop!{/b} she said'],
    ['say "hi" \\ now', 'say \\"hi\\" \\\\ now'],
    ['~~gone~~ <U>under</u> *soft*', '{s}gone{/s} {u}under{/u} {i}soft{/i}'],
    ['**bold *and soft* too**', '{b}bold {i}and soft{/i} too{/b}'],
    ['_quiet_ snake_case_name _ spaced _', '{i}quiet{/i} snake_case_name _ spaced _'],
    ['*a* then **b**', '{i}a{/i} then {b}b{/b}'],
    ['**[x]** {y}', '{b}[[x]{/b} {{y}'],
  ])('%j becomes %j', (text, expected) => {
    expect(renpyTextWithTags(text)).toBe(expected);
  });
});
