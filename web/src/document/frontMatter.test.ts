import { parse } from 'yaml';
import { describe, expect, it } from 'vitest';
import { normalizeBoardSettings } from './boardSettings';
import { normalizeDocumentSettings } from './documentSettings';
import { createDefaultDocumentSettings } from './documentSettingsModel';
import { frontMatterToYaml, readFrontMatter } from './frontMatter';
import { makeBoard, makeColumn } from './testCards';

const topKeys = (yaml: string) => [...yaml.matchAll(/^([a-z_]+):/gm)].map((m) => m[1]);

describe('front matter writer', () => {
  it('writes the always-present keys in order and leaves the optional ones out at their defaults', () => {
    const yaml = frontMatterToYaml([makeBoard('B')], createDefaultDocumentSettings(), false);
    expect(topKeys(yaml)).toEqual([
      'file_open',
      'appearance',
      'language',
      'date_time',
      'tags',
      'tinting_colours',
      'blur',
      'blur_focus',
      'breadcrumb',
      'text_size',
      'auto_sort_on_load',
      'auto_save',
      'auto_save_delay_ms',
      'backup_retention',
      'export_prefix',
      'export_quote_style',
      'pdf_export',
      'read_view_options',
      'card_syntax',
      'collapse_preview_lines',
      'welcome_screen',
      'boards',
    ]);
    expect(yaml).not.toMatch(/raw_mode/);
    expect(yaml).not.toMatch(/\s$/);
  });

  it('writes the optional keys in their place once they differ', () => {
    const settings = normalizeDocumentSettings({
      card_view_options: { show_dates: false },
      companion_window: { x: 1, y: 2, width: 300, height: 400 },
      ai: { style_guide: 'Terse.' },
      play_mode: { namespace: 'tale' },
      story_cues: { NOTE: { color: '#123456' } },
      story_cue_options: { show_in_play: true },
      story_organization: { acts: 'board' },
      count_stats: { include_instances: true },
      document_translation: { target_languages: ['de'] },
      tag_colours: { rules: { b: { color: '#000000' }, a: { color: '#ffffff', enabled: false } } },
    });
    const yaml = frontMatterToYaml([], settings, true);
    expect(topKeys(yaml).slice(18)).toEqual([
      'card_view_options',
      'card_syntax',
      'collapse_preview_lines',
      'welcome_screen',
      'companion_window',
      'ai',
      'play_mode',
      'story_cues',
      'story_cue_options',
      'story_organization',
      'count_stats',
      'document_translation',
      'tag_colours',
      'boards',
    ]);
    const data = parse(yaml);
    expect(data.play_mode).toEqual({ namespace: 'tale' });
    expect(data.ai).toEqual({ style_guide: 'Terse.' });
    expect(Object.keys(data.tag_colours.rules)).toEqual(['a', 'b']);
    expect(data.card_view_options.raw_mode).toBeUndefined();
    expect(data.count_stats).toEqual({
      card_count_mode: 'off',
      card_count_scope: 'both',
      board_count_mode: 'off',
      document_count_mode: 'both',
      include_instances: true,
    });
  });

  it('writes the text size as a number and all nine tints', () => {
    const settings = readFrontMatter('---\ntext_size: large\ntinting_colours:\n  red: "#000000"\n---\n').settings;
    const data = parse(frontMatterToYaml([], settings, false));
    expect(data.text_size).toBe(1.1);
    expect(Object.keys(data.tinting_colours)).toHaveLength(9);
    expect(data.tinting_colours.red).toBe('#000000');
  });

  it('writes board entries in board order with their omissions', () => {
    const first = makeBoard('Zeta', [makeColumn('A')]);
    first.settings = normalizeBoardSettings({
      column_width: '2: wide',
      export_included: false,
      column_read_view_options: { A: { show_tags: false, show_dates: true } },
      heading_outline: { enabled: false },
    });
    const second = makeBoard('Alpha: "quoted" #name');
    const data = parse(frontMatterToYaml([first, second], createDefaultDocumentSettings(), false));
    expect(Object.keys(data.boards)).toEqual(['Zeta', 'Alpha: "quoted" #name']);
    expect(Object.keys(data.boards.Zeta)).toEqual([
      'theme',
      'column_width',
      'archive_column',
      'done_column',
      'ref_column',
      'export_included',
      'column_read_view_options',
      'typography',
    ]);
    expect(data.boards.Zeta.column_width).toEqual({ default: 'normal', columns: { 1: 'wide' } });
    expect(data.boards.Zeta.column_read_view_options).toEqual({ A: { show_tags: false } });
    expect(Object.keys(data.boards['Alpha: "quoted" #name'])).not.toContain('export_included');
  });

  it('reads back every value it writes', () => {
    const settings = normalizeDocumentSettings({
      language: 'de',
      tags: ['x: y', '#z', 'multi\nline'],
      export_prefix: 'book_',
      pdf_export: { page_size: 'letter', font_size_pt: 11, header: { left: 'boardTitle' } },
      ai: { operations: [{ id: 'o', label: 'L', instruction: 'line one\nline two', output_mode: 'cards', context: [{ prefer: ['outline'], scopes: ['board'] }] }] },
    });
    const boards = [makeBoard('B')];
    boards[0]!.settings = normalizeBoardSettings({ heading_outline: { enabled: true, levels: { 1: { label: 'Act' } } }, renpy_file: 'a.rpy' });
    const again = readFrontMatter(`---\n${frontMatterToYaml(boards, settings, true)}\n---\n`);
    expect(again.settings).toEqual(settings);
    expect(again.fileOpen).toBe(true);
    expect(again.boardSettings.get('B')).toEqual(boards[0]!.settings);
  });
});

describe('readFrontMatter', () => {
  it.each([
    { name: 'settings block', text: '---\nlanguage: de\n---\n# B\n', language: 'de', body: '# B\n', unparsed: null },
    { name: 'byte-order mark and CR LF', text: '\uFEFF---\r\nlanguage: de\r\n---\r\n# B', language: 'de', body: '# B', unparsed: null },
    { name: 'block that does not parse', text: '---\n# note\nx: [\n---\n# B\n', language: 'en', body: '# B\n', unparsed: '# note\nx: [' },
    { name: 'no closing fence', text: '---\nlanguage: de\n# B\n', language: 'en', body: '---\nlanguage: de\n# B\n', unparsed: null },
  ])('$name', ({ text, language, body, unparsed }) => {
    const front = readFrontMatter(text);
    expect(front.settings.language).toBe(language);
    expect(front.body).toBe(body);
    expect(front.unparsedFrontMatter).toBe(unparsed);
  });
});
