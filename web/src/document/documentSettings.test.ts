import { describe, expect, it } from 'vitest';
import { normalizeDocumentSettings } from './documentSettings';
import { createDefaultDocumentSettings, DEFAULT_TINTING_COLOURS } from './documentSettingsModel';
import { readFrontMatter } from './frontMatter';

const read = (yaml: string) => readFrontMatter(`---\n${yaml}\n---\n`).settings;

describe('document keys on read', () => {
  it.each([
    { name: 'delay below the minimum', yaml: 'auto_save_delay_ms: 50', get: 'autoSaveDelayMs', value: 300 },
    { name: 'delay as text', yaml: 'auto_save_delay_ms: "2000"', get: 'autoSaveDelayMs', value: 2000 },
    { name: 'delay rounded', yaml: 'auto_save_delay_ms: 1234.6', get: 'autoSaveDelayMs', value: 1235 },
    { name: 'retention 0', yaml: 'backup_retention: 0', get: 'backupRetention', value: 1 },
    { name: 'retention 500', yaml: 'backup_retention: 500', get: 'backupRetention', value: 100 },
    { name: 'retention not a number', yaml: 'backup_retention: lots', get: 'backupRetention', value: 10 },
    { name: 'text size word', yaml: 'text_size: large', get: 'textScale', value: 1.1 },
    { name: 'text size rounded', yaml: 'text_size: 1.04', get: 'textScale', value: 1 },
    { name: 'text size clamped', yaml: 'text_size: "3"', get: 'textScale', value: 1.3 },
    { name: 'language fr', yaml: 'language: fr', get: 'language', value: 'en' },
    { name: 'language trimmed and lower-cased', yaml: 'language: " DE "', get: 'language', value: 'de' },
    { name: 'card syntax plain', yaml: 'card_syntax: plain', get: 'cardSyntax', value: 'raw' },
    { name: 'card syntax fnt', yaml: 'card_syntax: FNT', get: 'cardSyntax', value: 'fountain' },
    { name: 'blank date pattern', yaml: 'date_time: "  "', get: 'dateTimeFormat', value: 'YYYY-MM-DDTHH:mm:ss' },
    { name: 'breadcrumb as text', yaml: 'breadcrumb: "true"', get: 'breadcrumb', value: false },
    { name: 'preview lines clamped', yaml: 'collapse_preview_lines: 40', get: 'collapsePreviewLines', value: 12 },
    { name: 'export prefix cleaned', yaml: 'export_prefix: " my:book/*? "', get: 'exportPrefix', value: 'mybook' },
    { name: 'camelCase top-level keys are not read from a file', yaml: 'autoSave: false', get: 'autoSave', value: true },
  ])('$name', ({ yaml, get, value }) => {
    expect(read(yaml)[get as keyof ReturnType<typeof read>]).toEqual(value);
  });

  it('keeps the other tint defaults and accepts the older key', () => {
    expect(read('tinting_colours:\n  red: "#112233"').tintingColours).toEqual({ ...DEFAULT_TINTING_COLOURS, red: '#112233' });
    expect(read('tinting-colours:\n  blue: "#11223344"\n  green: nope').tintingColours).toEqual({
      ...DEFAULT_TINTING_COLOURS,
      blue: '#11223344',
    });
  });

  it('cleans the tag list and blur lengths', () => {
    const s = read('tags: [" a ", 3, "", b]\nblur: 0\nblur_focus: 2REM');
    expect(s.tags).toEqual(['a', 'b']);
    expect(s.cardBlur).toEqual({ blur: '0', blurFocus: '2rem' });
    expect(read('blur: 5').cardBlur.blur).toBe('4px');
  });

  it('reads story-map handle size, companion window and quote styles', () => {
    const s = read(
      [
        'appearance:\n  story_map:\n    handle_size: 40.4',
        'companion_window: { x: 10.4, y: -5, w: 800, h: 600 }',
        'export_quote_style:\n  double_quote_style: Möwchen\n  single_quote_style: keep as written',
      ].join('\n'),
    );
    expect(s.storyMapAppearance.handleSize).toBe(32);
    expect(s.companionWindow).toEqual({ x: 10, y: -5, width: 800, height: 600 });
    expect(s.exportDoubleQuoteStyle).toBe('chevrons');
    expect(s.exportSingleQuoteStyle).toBe('preserve');
    expect(read('companion_window: { x: 0, y: 0, width: 50, height: 600 }').companionWindow).toBeNull();
  });

  it('reads the nested records with their aliases', () => {
    const s = read(
      [
        'play_mode: { namespace: " tale ", engine: "Ren\'Py", defaultContinueText: "  Next " }',
        'count_stats: { card_count_mode: true, boardCountMode: chars, card_count_scope: everything }',
        'document_translation: { source_language: DE, target_languages: [en, de, "fr-CA", xx_1, en] }',
        'tag_colours: { dim_strength: 3, rules: { "::#People/Anna": { color: "#ff0000" }, bad: { color: red } } }',
        'story_cue_options: { show_in_play: "yes", export_mode: omit }',
        'story_cues: { NOTE: { color: "#ABCDEF", label: " Note\\nline " }, BG: { color: x }, GRP: { color: "#000000" }, lower: { color: "#000000" } }',
        'story_organization: { cards: beat, acts: sideways }',
        'ai: { temperature: 5, operations: [{ id: a, label: A, instruction: Do, output_mode: edit, context: [{ prefer: [outline, nope] }, { prefer: [] }] }, { id: b, label: B, instruction: X, output_mode: shout }] }',
      ].join('\n'),
    );
    expect(s.playMode).toMatchObject({ namespace: 'tale', engine: 'renpy', defaultContinueText: 'Next' });
    expect(s.countStats).toMatchObject({ cardCountMode: 'both', boardCountMode: 'chars', cardCountScope: 'both' });
    expect(s.documentTranslation).toEqual({ sourceLanguage: 'de', targetLanguages: ['en', 'fr-ca'], autoAssignLinkIds: false });
    expect(s.tagColours.dimStrength).toBe(1);
    expect({ ...s.tagColours.rules }).toEqual({ 'people/anna': { color: '#ff0000', enabled: true } });
    expect(s.storyCuePreferences).toEqual({ showInPlay: false, exportMode: 'omit' });
    expect({ ...s.storyCues }).toEqual({ NOTE: { color: '#abcdef', label: 'Note line' }, BG: { color: '#159a9c' } });
    expect(s.storyOrganization).toEqual({ cards: 'beat', acts: 'column' });
    expect(s.ai.temperature).toBe(2);
    expect(s.ai.operations).toEqual([
      { id: 'a', label: 'A', instruction: 'Do', outputMode: 'edit', context: [{ prefer: ['outline'] }] },
    ]);
  });

  it('keeps the play engine null when YAML says null and the default for unknown text', () => {
    expect(read('play_mode: { engine: null }').playMode.engine).toBeNull();
    expect(read('play_mode: { engine: twine }').playMode.engine).toBeNull();
    expect(read('play_mode: { engine: ink }').playMode.engine).toBe('ink');
  });

  it('reads view options, where a bool tag visibility means all or none', () => {
    const s = read('read_view_options: { raw_mode: true, pdf_display: embed, show_tags: maybe }\ncard_view_options: { tag_visibility: false }');
    expect(s.readViewOptions).toMatchObject({ rawMode: true, pdfDisplay: 'embed', showTags: true });
    expect(s.cardViewOptions.tagVisibility).toBe('none');
  });
});

describe('normalizeDocumentSettings', () => {
  it('applies the same rules to a settings update in field names', () => {
    const current = createDefaultDocumentSettings();
    const s = normalizeDocumentSettings({ ...current, autoSaveDelayMs: 10, textScale: 'small', exportPathMode: 'relative' });
    expect(s.autoSaveDelayMs).toBe(300);
    expect(s.textScale).toBe(0.9);
    expect(s.exportPathMode).toBe('relative');
    expect(normalizeDocumentSettings(s)).toEqual(s);
  });

  it('falls back to the given defaults for missing and bad values', () => {
    const defaults = { ...createDefaultDocumentSettings(), language: 'de' as const };
    expect(normalizeDocumentSettings({}, defaults).language).toBe('de');
    expect(normalizeDocumentSettings({ language: 'xx' }, defaults).language).toBe('de');
  });

  it('never takes the export asset and path options from a file', () => {
    expect(read('exportAssetSyntax: html\nexport_path_mode: full')).toMatchObject({
      exportAssetSyntax: 'obsidian',
      exportPathMode: 'filename',
    });
  });
});
