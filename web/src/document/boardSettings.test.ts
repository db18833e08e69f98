import { describe, expect, it } from 'vitest';
import { normalizeBoardSettings } from './boardSettings';
import { resolveCardSyntax } from './cardSyntax';
import { normalizeColumnWidth } from './columnWidth';
import { createDefaultDocumentSettings } from './documentSettingsModel';
import { makeBoard, makeCard, makeColumn } from './testCards';

describe('normalizeBoardSettings', () => {
  it('gives a board without an entry Archive, Done and no reference column', () => {
    expect(normalizeBoardSettings(undefined)).toMatchObject({
      archiveColumnName: 'Archive',
      doneColumnName: 'Done',
      refColumnName: null,
      exportIncluded: true,
      boardCountMode: null,
    });
    expect(normalizeBoardSettings({ export_included: false })).toMatchObject({
      archiveColumnName: null,
      doneColumnName: null,
      exportIncluded: false,
    });
  });

  it('reads snake_case keys and the camelCase field names', () => {
    const s = normalizeBoardSettings({
      archiveColumnName: ' Old ',
      done_column: '  ',
      playIncluded: false,
      renpy_file: ' act1.rpy ',
      exportColumns: { ' Notes ': false, Draft: 'no' },
      card_syntax_columns: { Script: 'fnt', Bad: 'html' },
      columnCountModes: { A: 'words', B: 'many' },
      column_count_scopes: { A: 'cards', B: 'all' },
      board_count_mode: true,
    });
    expect(s).toMatchObject({
      archiveColumnName: 'Old',
      doneColumnName: null,
      playIncluded: false,
      renpyFile: 'act1.rpy',
      boardCountMode: 'both',
    });
    expect({ ...s.exportColumns }).toEqual({ Notes: false });
    expect({ ...s.cardSyntaxColumns }).toEqual({ Script: 'fountain' });
    expect({ ...s.columnCountModes }).toEqual({ A: 'words' });
    expect({ ...s.columnCountScopes }).toEqual({ A: 'cards' });
  });

  it('keeps only valid keys of column view options', () => {
    const s = normalizeBoardSettings({
      column_read_view_options: { Act: { show_tags: false, nonsense: 1, audio_display: 'loud' }, Empty: { x: 1 } },
      columnCardViewOptions: { Act: { tagVisibility: 'free' } },
    });
    expect({ ...s.columnReadViewOptions }).toEqual({ Act: { showTags: false } });
    expect({ ...s.columnCardViewOptions }).toEqual({ Act: { tagVisibility: 'free' } });
  });

  it('reads the theme sets, with the older importance key and dropped bad colours', () => {
    const s = normalizeBoardSettings({
      theme: {
        autoGenerate: false,
        light: { board_bg: '#eceff3', important_bg: '#ff0000', accent: 'green', icon_color: null },
        dark: { card_bg: '#000000' },
        story_map: { light: { scene: '#112233', nope: '#000000', path: 'x' }, dark: { scene: 'bad' } },
      },
    });
    expect(s.theme).toEqual({
      autoGenerate: false,
      light: { boardBg: '#eceff3', important1Bg: '#ff0000', iconColor: null },
      dark: null,
      storyMap: { light: { scene: '#112233' } },
    });
    expect(normalizeBoardSettings({ theme: 'dark' }).theme).toEqual({ autoGenerate: true, light: null, dark: null });
  });

  it('turns the older background colours into both theme bases', () => {
    const s = normalizeBoardSettings({
      background_color_light: '#f5efe0',
      archive_column: 'Ignored',
      export_included: false,
      export_columns: { A: false },
    });
    expect(s.theme.light).toEqual({ boardBg: '#f5efe0' });
    expect(s.theme.dark!.boardBg).toMatch(/^#[0-9a-f]{6}$/);
    expect(s.theme.dark!.boardBg).not.toBe('#f5efe0');
    expect(s.archiveColumnName).toBe('Archive');
    expect(s.exportIncluded).toBe(false);
    expect({ ...s.exportColumns }).toEqual({});
  });

  it('reads heading outline levels and typography', () => {
    const s = normalizeBoardSettings({
      headingOutline: { enabled: true, indent: 'yes', export_mode: 'OMIT', levels: { 2: { label: ' Scene\nHead ', color: '#ABCDEF' }, 3: { color: 'red' } } },
      typography: {
        cards: { font_family: 'custom_my_font', font_scale: 1.33 },
        readView: { fontFamily: 'comic', fontScale: 3 },
        double_quote_style: 'guillemets',
        single_quote_style: 'preserve',
      },
    });
    expect(s.headingOutline).toMatchObject({ enabled: true, indent: false, exportMode: 'keep' });
    expect(s.headingOutline!.levels[2]).toEqual({ label: 'Scene Head', color: '#abcdef' });
    expect(s.headingOutline!.levels[3].color).toBe('#198980');
    expect(s.typography.cards).toEqual({ fontFamily: 'custom_my_font', fontScale: 1.35 });
    expect(s.typography.readView).toEqual({ fontFamily: 'system', fontScale: 1.4 });
    expect(s.typography.doubleQuoteStyle).toBe('french');
    expect(s.typography.singleQuoteStyle).toBe('native');
    expect(normalizeBoardSettings({}).headingOutline).toBeUndefined();
  });
});

describe('column widths', () => {
  it.each([
    { name: 'text form entry', raw: '2: wide', expected: { default: 'normal', columns: { 1: 'wide' } } },
    { name: 'text form list', raw: '1=vn, 3 - FW,4fullwidth', expected: { default: 'normal', columns: { 0: 'very_narrow', 2: 'full_width', 3: 'full_width' } } },
    { name: 'a preset alone', raw: 'W', expected: { default: 'wide', columns: {} } },
    { name: 'custom width clamped', raw: { default: '2000px', columns: { 1: 50 } }, expected: { default: 960, columns: { 1: 72 } } },
    { name: 'older record names', raw: { default_preset: 'very-narrow', overrides: '2:n' }, expected: { default: 'very_narrow', columns: { 1: 'narrow' } } },
    { name: 'unknown preset', raw: { default: 'huge' }, expected: { default: 'normal', columns: {} } },
  ])('$name', ({ raw, expected }) => {
    expect(normalizeColumnWidth(raw)).toEqual(expected);
  });
});

describe('resolveCardSyntax', () => {
  const settings = { ...createDefaultDocumentSettings(), cardSyntax: 'raw' as const };
  const board = makeBoard('B');
  board.settings = normalizeBoardSettings({ card_syntax_columns: { Script: 'fountain' } });

  it.each([
    { name: 'the card token wins', card: { syntax: 'markdown' as const }, column: 'Script', expected: 'markdown' },
    { name: 'then the column', card: {}, column: 'Script', expected: 'fountain' },
    { name: 'then the document', card: {}, column: 'Other', expected: 'raw' },
    { name: 'a name that is not an entry', card: {}, column: 'constructor', expected: 'raw' },
  ])('$name', ({ card, column, expected }) => {
    expect(resolveCardSyntax(makeCard(card), makeColumn(column), board, settings)).toBe(expected);
  });
});
