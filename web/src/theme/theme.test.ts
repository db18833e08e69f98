import { describe, expect, it } from 'vitest';
import { normalizeBoardTheme } from '../document/boardTheme';
import {
  boardColours,
  boardVariables,
  colourWarning,
  completeThemeSet,
  cuePalette,
  darkBaseFromLight,
  deriveThemeSet,
  lightBaseFromDark,
  previewBackground,
  readableTextColor,
  setVariables,
  storyMapVariables,
  toLch,
  type ThemeColours,
} from '.';

const lightness = (hex: string) => toLch(hex)!.l;
const HEX = /^#[0-9a-f]{6}$/;

function allHex(set: ThemeColours) {
  const { iconColor, ...colours } = set;
  expect(iconColor).toBeNull();
  for (const value of Object.values(colours)) expect(value).toMatch(HEX);
}

describe('derived sets', () => {
  it.each([
    { base: '#eceff3', mode: 'light' as const, cardLighter: true },
    { base: '#18202a', mode: 'dark' as const, cardLighter: true },
  ])('$mode set from $base', ({ base, mode }) => {
    const result = deriveThemeSet(base, mode);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const set = result.value;
    allHex(set);
    expect(set.boardBg).toBe(base);
    // The card sits slightly lighter than the board in both modes; columns step away from it.
    expect(lightness(set.cardBg)).toBeGreaterThan(lightness(set.boardBg));
    expect(lightness(set.cardBg) - lightness(set.boardBg)).toBeLessThan(mode === 'light' ? 0.04 : 0.08);
    if (mode === 'light') expect(lightness(set.columnBg)).toBeLessThan(lightness(set.boardBg));
    else expect(lightness(set.columnBg)).toBeGreaterThan(lightness(set.cardBg));
    expect(lightness(set.accent)).toBeCloseTo(mode === 'light' ? 0.55 : 0.75, 2);
    expect(set).toMatchObject({ important1Bg: '#f6d96b', important2Bg: '#f1a43c', important3Bg: '#e25b52' });
  });

  it('a board without a stored theme derives from the default bases', () => {
    const colours = boardColours(null);
    expect(colours.light.boardBg).toBe('#eceff3');
    expect(colours.dark.boardBg).toBe('#18202a');
    expect(colours.errors).toEqual([]);
  });
});

describe('stored sets', () => {
  it.each([
    {
      name: 'only a background: the rest is derived from it',
      stored: { boardBg: '#eceff3' },
      check: (s: ThemeColours) => expect(s).toEqual(deriveThemeSet('#eceff3', 'light').ok && (deriveThemeSet('#eceff3', 'light') as { value: ThemeColours }).value),
    },
    {
      name: 'an own accent drives the tag background, own card colour the preview',
      stored: { boardBg: '#eceff3', accent: '#c2255c', cardBg: '#fff0f6' },
      check: (s: ThemeColours) => {
        expect(s.accent).toBe('#c2255c');
        expect(toLch(s.tagBg)!.h).toBeCloseTo(toLch('#c2255c')!.h!, -1);
        expect(s.previewBg).toBe(previewBackground('#fff0f6', 'light'));
        expect(s.previewBg).not.toBe(previewBackground(completeThemeSet('light', { boardBg: '#eceff3' }).colours.cardBg, 'light'));
        expect(s.columnBg).toBe((deriveThemeSet('#eceff3', 'light') as { value: ThemeColours }).value.columnBg);
      },
    },
    {
      name: 'a set without a background falls back field by field to the defaults',
      stored: { border: '#123456' } as never,
      check: (s: ThemeColours) => expect(s).toMatchObject({ boardBg: '#f8f9fa', cardBg: '#ffffff', border: '#123456', accent: '#239a2b' }),
    },
    {
      name: 'an icon colour is copied',
      stored: { boardBg: '#eceff3', iconColor: '#334455' },
      check: (s: ThemeColours) => expect(s.iconColor).toBe('#334455'),
    },
  ])('$name', ({ stored, check }) => {
    const done = completeThemeSet('light', stored);
    expect(done.error).toBeNull();
    check(done.colours);
  });

  it('an unreadable background is reported and the default set applies', () => {
    const done = completeThemeSet('dark', { boardBg: 'not-a-colour', accent: '#ff0000' });
    expect(done.error).toBe('Invalid color: not-a-colour');
    expect(done.colours).toMatchObject({ boardBg: '#0f172a', cardBg: '#1e293b', accent: '#4ade80' });
  });

  it('a stored theme with an invalid board background reads as no set', () => {
    const theme = normalizeBoardTheme({ light: { board_bg: 'blue-ish', accent: '#ff0000' } });
    expect(theme.light).toBeNull();
    expect(boardColours(theme).light.boardBg).toBe('#eceff3');
  });
});

describe('older single-colour themes', () => {
  it.each([
    { from: '#eceff3', derive: darkBaseFromLight, range: [0.12, 0.3] },
    { from: '#fdf6e3', derive: darkBaseFromLight, range: [0.12, 0.3] },
    { from: '#18202a', derive: lightBaseFromDark, range: [0.88, 0.97] },
    { from: '#000000', derive: lightBaseFromDark, range: [0.88, 0.97] },
  ])('$from gives a base inside $range', ({ from, derive, range }) => {
    const result = derive(from);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(result.value).toMatch(HEX);
    const l = lightness(result.value);
    expect(l).toBeGreaterThanOrEqual(range[0]! - 0.005);
    expect(l).toBeLessThanOrEqual(range[1]! + 0.005);
  });

  it('an unreadable base is an error naming it', () => {
    expect(darkBaseFromLight('#zzz')).toEqual({ ok: false, error: 'Invalid color: #zzz' });
  });
});

describe('style variables', () => {
  it('light and dark names, alpha written as rgba', () => {
    const { light, dark } = boardColours(null);
    const vars = boardVariables({ light: { ...light, tagBg: '#11223380' }, dark }, null);
    expect(vars['--color-bg']).toBe('#eceff3');
    expect(vars['--color-dark-bg']).toBe('#18202a');
    expect(vars['--color-bg-secondary']).toBe(light.cardBg);
    expect(vars['--color-bg-tertiary']).toBe(light.columnBg);
    expect(vars['--color-tag']).toBe('rgba(17, 34, 51, 0.502)');
    expect(Object.keys(setVariables(light, 'light'))).toHaveLength(20);
    expect(vars['--color-important-3-text']).toBe('#212529');
    expect(vars['--color-dark-important-3-border']).toMatch(HEX);
  });

  it('story-map connection follows the accent, handle the board connection', () => {
    expect(storyMapVariables('light', '#112233', undefined)).toMatchObject({
      '--color-story-map-connection': '#112233',
      '--color-story-map-handle': '#112233',
      '--color-story-map-scene': '#087e8b',
      '--color-story-map-path-ink': '#ffffff',
      '--color-story-map-branch-hue': '210',
      '--color-story-map-branch-saturation': '65%',
      '--color-story-map-branch-lightness': '42%',
      '--color-story-map-branch-alpha': '1',
    });
    const dark = storyMapVariables('dark', '#4ade80', { connection: '#ff8800', path: '#ffffff' });
    expect(dark['--color-dark-story-map-handle']).toBe('#ff8800');
    expect(dark['--color-dark-story-map-path-ink']).toBe('#212529');
    expect(storyMapVariables('dark', '#4ade80', undefined)['--color-dark-story-map-path-ink']).toBe('#102d23');
  });
});

describe('readableTextColor', () => {
  // The contrast tie between the two text colours lies between these greys.
  it.each([
    { colour: '#7d7d7d', text: '#f1f5f9' },
    { colour: '#7e7e7e', text: '#212529' },
    { colour: '#000000', text: '#f1f5f9' },
    { colour: '#ffffff', text: '#212529' },
    { colour: 'rgba(0, 0, 0, 0.05)', text: '#212529' },
  ])('$colour takes $text', ({ colour, text }) => {
    expect(readableTextColor(colour)).toBe(text);
  });

  it('a see-through colour is judged over the board background', () => {
    expect(readableTextColor('rgba(255, 255, 255, 0.1)', { mode: 'dark' })).toBe('#f1f5f9');
    expect(readableTextColor('rgba(255, 255, 255, 0.1)', { background: '#ffffff' })).toBe('#212529');
  });
});

describe('colour warnings', () => {
  it.each([
    { value: '#a6a6a6', mode: 'light' as const, warning: null },
    { value: '#8a8a8a', mode: 'light' as const, warning: 'tooDark' },
    { value: '#3a3a3a', mode: 'dark' as const, warning: null },
    { value: '#7a7a7a', mode: 'dark' as const, warning: 'tooBright' },
    { value: 'nope', mode: 'light' as const, warning: 'invalid' },
  ])('$value in $mode', ({ value, mode, warning }) => {
    expect(colourWarning(value, mode)).toBe(warning);
  });
});

describe('cue palette', () => {
  it('follows the cue hue; a grey cue stays grey', () => {
    const teal = cuePalette('#159a9c');
    expect(toLch(teal['--cue-border']!)!.h).toBeCloseTo(toLch('#159a9c')!.h!, -1);
    expect(lightness(teal['--cue-bg']!)).toBeCloseTo(0.96, 2);
    const grey = cuePalette('#808080');
    for (const value of Object.values(grey)) expect(value).toMatch(/^#([0-9a-f]{2})\1\1$/);
    expect(cuePalette('not a colour')).toEqual(teal);
  });
});
