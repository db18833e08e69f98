import { describe, expect, it } from 'vitest';
import { createDefaultBoardTheme, type BoardTheme } from '../document/boardTheme';
import { deriveThemeSet, STORY_MAP_DEFAULTS } from '../theme';
import { backgroundWarning, isColourValue, normaliseColour, pickerValue, withPickedColour } from './colours';
import {
  editThemeToken,
  recalculateTheme,
  resetStoryMapColours,
  setAutoGenerate,
  setStoryMapColour,
  storyMapColour,
  themeForSave,
} from './themeEditing';

const generated = (bg: string, mode: 'light' | 'dark') => {
  const r = deriveThemeSet(bg, mode);
  if (!r.ok) throw new Error(r.error);
  return r.value;
};

describe('colour entries', () => {
  it.each([
    { value: '#A1b2C3', valid: true },
    { value: '#a1b2c3ff', valid: true },
    { value: ' #a1b2c3 ', valid: true },
    { value: '#abc', valid: false },
    { value: '#a1b2c3f', valid: false },
    { value: 'red', valid: false },
    { value: 'rgb(1, 2, 3)', valid: false },
    { value: '', valid: false },
  ])('"$value" is a colour: $valid', ({ value, valid }) => {
    expect(isColourValue(value)).toBe(valid);
  });

  it('normalises colours and keeps anything else as typed', () => {
    expect(normaliseColour(' #AABBCC ')).toBe('#aabbcc');
    expect(normaliseColour('#abc')).toBe('#abc');
  });

  it('lets the picker edit the six digits and keeps an alpha suffix', () => {
    expect(pickerValue('#11223380')).toBe('#112233');
    expect(pickerValue('nope')).toBe('#808080');
    expect(withPickedColour('#11223380', '#FFEEDD')).toBe('#ffeedd80');
    expect(withPickedColour('#112233', '#ffeedd')).toBe('#ffeedd');
  });

  it.each([
    { value: '#333333', mode: 'light', warning: 'tooDark' },
    { value: '#eeeeee', mode: 'light', warning: null },
    { value: '#eeeeee', mode: 'dark', warning: 'tooBright' },
    { value: '#333333', mode: 'dark', warning: null },
    { value: '#333', mode: 'light', warning: 'invalid' },
    // culori reads names, but a name is no colour entry here.
    { value: 'white', mode: 'dark', warning: 'invalid' },
  ] as const)('$value in $mode mode warns $warning', ({ value, mode, warning }) => {
    expect(backgroundWarning(value, mode)).toBe(warning);
  });
});

describe('editing the board theme', () => {
  const empty = createDefaultBoardTheme();

  it('an invalid background leaves a mode without theme unchanged', () => {
    expect(editThemeToken(empty, 'light', 'boardBg', '#abc')).toBe(empty);
  });

  it('a background generates the whole mode; another token starts from the defaults', () => {
    const withBg = editThemeToken(empty, 'dark', 'boardBg', '#1B2A3D');
    expect(withBg.dark).toMatchObject({ ...generated('#1b2a3d', 'dark'), boardBg: '#1b2a3d' });
    const withAccent = editThemeToken(empty, 'light', 'accent', '#ff0000');
    expect(withAccent.light?.accent).toBe('#ff0000');
    expect(withAccent.light?.boardBg).toBeTruthy();
  });

  it('with auto-generate on, a new background regenerates the mode but keeps a customised importance colour', () => {
    let theme = editThemeToken(empty, 'light', 'boardBg', '#e0e8f0');
    theme = editThemeToken(theme, 'light', 'important2Bg', '#123456');
    theme = editThemeToken(theme, 'light', 'cardBg', '#010101');
    const next = editThemeToken(theme, 'light', 'boardBg', '#f0e0d0');
    const fresh = generated('#f0e0d0', 'light');
    expect(next.light).toMatchObject({ boardBg: fresh.boardBg, cardBg: fresh.cardBg, important2Bg: '#123456' });
  });

  it('with auto-generate off, a token is stored as typed and nothing else moves', () => {
    let theme = setAutoGenerate(editThemeToken(empty, 'light', 'boardBg', '#e0e8f0'), false);
    const card = theme.light!.cardBg;
    theme = editThemeToken(theme, 'light', 'boardBg', '#f0e0d0');
    expect(theme.light).toMatchObject({ boardBg: '#f0e0d0', cardBg: card });
  });

  it('turning auto-generate back on and recalculating regenerate from the background', () => {
    const off: BoardTheme = { autoGenerate: false, light: { boardBg: '#e0e8f0', cardBg: '#000000', important1Bg: '#111111' }, dark: null };
    const on = setAutoGenerate(off, true);
    expect(on.light).toMatchObject({ cardBg: generated('#e0e8f0', 'light').cardBg, important1Bg: '#111111' });
    expect(on.dark).toBeNull();
    // Recalculate also fills the missing mode.
    expect(recalculateTheme(on).dark?.boardBg).toMatch(/^#[0-9a-f]{6}$/);
  });

  it('a theme with only a light mode gets a derived dark mode on save, colours normalised', () => {
    const saved = themeForSave({ autoGenerate: true, light: { boardBg: '#E0E8F0', cardBg: 'oops' }, dark: null });
    expect(saved.light).toEqual({ boardBg: '#e0e8f0' });
    expect(saved.dark?.boardBg).toMatch(/^#[0-9a-f]{6}$/);
    expect(saved.storyMap).toBeUndefined();
  });

  it('story-map roles fall back to the accent for connections and handles, and reset drops the overrides', () => {
    const theme: BoardTheme = { autoGenerate: true, light: { boardBg: '#e0e8f0', accent: '#aa0000' }, dark: null };
    expect(storyMapColour(theme, 'light', 'connection')).toBe('#aa0000');
    expect(storyMapColour(theme, 'light', 'handle')).toBe('#aa0000');
    expect(storyMapColour(theme, 'light', 'scene')).toBe(STORY_MAP_DEFAULTS.light.scene);
    const edited = setStoryMapColour(theme, 'light', 'connection', '#00aa00');
    expect(storyMapColour(edited, 'light', 'handle')).toBe('#00aa00');
    expect(themeForSave(edited).storyMap).toEqual({ light: { connection: '#00aa00' } });
    expect(resetStoryMapColours(edited, 'light').storyMap).toBeUndefined();
  });
});
