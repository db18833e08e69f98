// Random documents for property tests: models as a read can leave them, with the text
// hazards a writer has to get past (tokens, trailing forms, fences, comments, quotes).
import fc from 'fast-check';
import { normalizeBoardSettings } from './boardSettings';
import { parseCardText } from './cardText';
import { assignColumnRoles } from './columnRoles';
import { normalizeDocumentSettings } from './documentSettings';
import type { DocumentSettings } from './documentSettingsModel';
import type { BlurMode, Board, Card, CardSyntax, Column } from './model';
import { commentNamespace } from './playModeSettings';
import { TINT_NAMES } from './tints';

let counter = 0;
const freshId = (kind: string) => `${kind}-${++counter}`;

const words = ['Anna', 'walks', 'into', 'the', 'room.', 'Ünïcödé', 'Straße', '日本語', '😀', 'x', 'a,b', '(aside)', 'don\'t'];

/** Plain lines of words: the only text for which a gap before the tokens always survives. */
export const proseText = fc
  .array(fc.array(fc.constantFrom(...words), { minLength: 1, maxLength: 6 }).map((w) => w.join(' ')), {
    maxLength: 4,
  })
  .map((lines) => lines.join('\n'));

const hazards = [
  ' ', '  ', '\n', '\n\n', '\t', '\r\n', '\r',
  '::', '::red', '::Blue', '::#tag', '::#', '::!!', '::2024-05-01', '::2024:05:01', '::30.02.2024', '::01.02.2025',
  '::focus', '::group', '::collapsed', '::collapse', '::fnt', '::id:mk-7', '::id:nope', '::sparkle',
  '::vn/comment/"note"', '::tale/comment/“typo”', '::img.png', '::pic.jpg|200x100',
  '#draft', '#a/b', '!', '!!!', '2024-05-01', '2024-02-30', '10:00:00',
  '* ', '- ', '+ ', '# ', '## ', '### ', '    * ', '  ', '```', '~~~', '$ ',
  '//', '/*', '*/', '\\', '"', '“', '”', '„', '«', '»', "'",
  'https://example.com/my-first_post.html', 'http://x.y/(a)).', '<https://a.b/c>', '[a](b)', '![[img.png|200]]',
  '^mkb-1', '{#id}', '---', 'COMMENT0', '\u00a0', '\u2003', '\u2028', '\v',
];

/** Any text typed into a card. */
export const rawCardText = fc
  .array(fc.oneof(fc.constantFrom(...words), fc.constantFrom(...hazards)), { maxLength: 24 })
  .map((parts) => parts.join(''));

const isoDate = fc
  .tuple(fc.date({ min: new Date('1900-01-01T00:00:00Z'), max: new Date('2100-12-31T23:59:59Z'), noInvalidDate: true }), fc.boolean())
  .map(([date, withTime]) => date.toISOString().slice(0, withTime ? 19 : 10));

const tagPart = fc.constantFrom('a', 'B', 'ü', '7', '-', '_', '/', ':', '.', '#', '"Anna Maria"', '“x y”', '«z»');
const tag = fc.array(tagPart, { minLength: 1, maxLength: 5 }).map((parts) => parts.join(''));

const commentChars = fc.constantFrom('a', 'Z', ' ', '\n', '\t', '"', '“', '”', '«', '»', '\\', '/', '*', ':', 'ü', '😀', '}');
const comment = fc
  .array(commentChars, { minLength: 1, maxLength: 12 })
  .map((chars) => chars.join('').trimEnd())
  .filter((text) => text !== '');

const blur = fc.constantFrom<BlurMode>('always', 'focus', 'focus_h1', 'leitner');
const syntax = fc.constantFrom<CardSyntax>('markdown', 'fountain', 'raw');

const anyMetadata = fc.record(
  {
    important: fc.integer({ min: 0, max: 3 }),
    dueDate: fc.option(isoDate, { nil: null }),
    tags: fc.array(tag, { maxLength: 3 }),
    tint: fc.constantFrom(...TINT_NAMES),
    blur,
    syntax,
    linkId: fc.stringMatching(/^[A-Za-z0-9-]{1,8}$/).map((id) => `mk-${id}`),
    countView: fc.boolean(),
    play: fc.boolean(),
    contentCollapsed: fc.constant(true as const),
    comment,
    lineComments: fc
      .array(fc.tuple(fc.integer({ min: 0, max: 6 }), comment), { minLength: 1, maxLength: 3 })
      .map((entries) => Object.fromEntries(entries) as Record<number, string>),
    gap: fc.boolean(),
  },
  { requiredKeys: ['important', 'dueDate', 'tags', 'gap'] },
);

type Metadata = typeof anyMetadata extends fc.Arbitrary<infer T> ? T : never;

/**
 * The metadata of a card; every field is present only when set, as after a read. A third of
 * the cards carry none, where the text's own last words are most easily taken for metadata.
 */
export const cardMetadata: fc.Arbitrary<Metadata> = fc.oneof(
  { arbitrary: fc.constant<Metadata>({ important: 0, dueDate: null, tags: [], gap: false }), weight: 1 },
  { arbitrary: anyMetadata, weight: 2 },
);

function hasTokens(meta: Metadata): boolean {
  const { gap: _gap, important, dueDate, tags, ...optional } = meta;
  return important > 0 || dueDate !== null || tags.length > 0 || Object.keys(optional).length > 0;
}

interface TextChoice {
  text: string;
  prose: boolean;
}

function buildCard(choice: TextChoice, meta: Metadata, kind: Card['kind'], groupId: string | null, collapsed: boolean): Card {
  const { gap, ...fields } = meta;
  const card: Card = { id: freshId('card'), ...fields, text: choice.text, kind, groupId };
  // A gap needs text above tokens; only plain text keeps the normal form that can show it.
  if (gap && choice.prose && choice.text !== '' && hasTokens(meta)) card.metadataGap = true;
  if (kind === 'group' && collapsed) card.collapsed = true;
  return card;
}

/** A card's text as a read leaves it, for the document's date pattern and namespace. */
function textChoice(settings: DocumentSettings, forGroup: boolean): fc.Arbitrary<TextChoice> {
  const canonical = (text: string) =>
    parseCardText(text, settings.dateTimeFormat, commentNamespace(settings.playMode)).text;
  // Some reads leave a text that reads otherwise the next time (a comment glued to a token, for
  // one), and no written form holds it: such texts are left out until the writer has one.
  const readsAgain = (text: string) => canonical(text) === text;
  // In a group card, a line that would start a member is written as a `-` item instead.
  const tricky = rawCardText
    .map(canonical)
    .filter((text) => readsAgain(text) && (!forGroup || !/^[ \t]+\* /m.test(text)));
  return fc.oneof(
    proseText.map(canonical).filter(readsAgain).map((text) => ({ text, prose: true })),
    tricky.map((text) => ({ text, prose: false })),
  );
}

/** One column's cards: single cards and groups with their members. */
function columnItems(settings: DocumentSettings, maxEntries: number): fc.Arbitrary<Card[]> {
  const single = fc
    .tuple(textChoice(settings, false), cardMetadata)
    .map(([text, meta]) => [buildCard(text, meta, 'card', null, false)]);
  const group = fc
    .tuple(
      textChoice(settings, true),
      cardMetadata,
      fc.boolean(),
      fc.array(fc.tuple(textChoice(settings, false), cardMetadata), { maxLength: 3 }),
    )
    .map(([text, meta, collapsed, members]) => {
      const head = buildCard(text, meta, 'group', null, collapsed);
      return [head, ...members.map(([t, m]) => buildCard(t, m, 'card', head.id, false))];
    });
  return fc.array(fc.oneof(single, group), { maxLength: maxEntries }).map((entries) => entries.flat());
}

const nameParts = ['To', 'Do', 'Act', 'Ü', '日本', '#', '"q"', "'", ': ', '-', '[x]', '{', '}', '&', '*', '!', '?', '%', '@', ' ', '__proto__', 'constructor', 'Archive', 'archive', 'Done'];

/** A board or column name as a read leaves it: trimmed, on one line, without `::` words. */
export const headingName = fc
  .array(fc.constantFrom(...nameParts), { maxLength: 5 })
  .map((parts) => parts.join('').trim());

function column(settings: DocumentSettings, maxEntries: number): fc.Arbitrary<Column> {
  return fc
    .record(
      {
        name: headingName,
        items: columnItems(settings, maxEntries),
        tint: fc.option(fc.constantFrom(...TINT_NAMES), { nil: null }),
        countView: fc.boolean(),
        play: fc.boolean(),
      },
      { requiredKeys: ['name', 'items', 'tint'] },
    )
    .map((fields): Column => {
      // A heading with no name cannot carry tokens: with nothing before them they are the name.
      if (fields.name === '') return { id: freshId('column'), isArchive: false, name: '', items: fields.items, tint: null };
      return { id: freshId('column'), isArchive: false, ...fields };
    });
}

function boardSettingsFor(columns: readonly Column[], settings: DocumentSettings): fc.Arbitrary<Record<string, unknown>> {
  const names = columns.map((c) => c.name);
  const columnMap = <T>(value: fc.Arbitrary<T>) =>
    fc.subarray(names).chain((keys) => fc.tuple(...keys.map(() => value)).map((values) => Object.fromEntries(keys.map((k, i) => [k, values[i]]))));
  return fc.record(
    {
      archive_column: fc.oneof(headingName, fc.constantFrom(...(names.length > 0 ? names : ['x']))),
      done_column: fc.oneof(headingName, fc.constantFrom(...(names.length > 0 ? names : ['x']))),
      ref_column: fc.constantFrom(...(names.length > 0 ? names : ['x'])),
      export_included: fc.boolean(),
      play_included: fc.boolean(),
      renpy_file: fc.constantFrom('a.rpy', 'story/part one.rpy'),
      column_width: columns.length > 0 ? fc.constantFrom('1: wide', 'narrow', { default: 'wide' }, 200) : fc.constant('narrow'),
      // Only a configured outline is written; one at its defaults reads back as not configured.
      heading_outline: fc.record({ enabled: fc.constant(true), export_mode: fc.constantFrom('omit', 'keep') }),
      typography: fc.record({ cards: fc.record({ font_scale: fc.constantFrom(0.8, 1.05, 1.4) }), double_quote_style: fc.constantFrom('german', 'french') }),
      board_count_mode: fc.constantFrom('words', 'chars', 'both', 'off'),
      export_columns: columnMap(fc.boolean()),
      card_syntax_columns: columnMap(syntax),
      column_count_modes: columnMap(fc.constantFrom('words', 'both')),
      // Only options that differ from the document's are stored per column.
      column_read_view_options: columnMap(fc.constant({ show_tags: !settings.readViewOptions.showTags })),
      theme: fc.record({ auto_generate: fc.boolean(), light: fc.record({ board_bg: fc.constantFrom('#112233', '#abcdef80') }) }),
    },
    { requiredKeys: [] },
  );
}

function board(settings: DocumentSettings, maxColumns: number, maxEntries: number): fc.Arbitrary<Board> {
  return fc
    // Column settings are keyed by name, so two columns of one name cannot keep apart their roles.
    .uniqueArray(column(settings, maxEntries), { maxLength: maxColumns, selector: (c) => c.name.trim().toLowerCase() })
    .chain((columns) => boardSettingsFor(columns, settings).map((raw) => ({ columns, raw })))
    .chain(({ columns, raw }) =>
      headingName.map((name) => {
        const b: Board = { id: freshId('board'), name, settings: normalizeBoardSettings(raw), columns };
        // The roles a read assigns: one archive column and the actual role names.
        assignColumnRoles(b);
        return b;
      }),
    );
}

/** Document settings from a random record of stored keys, cleaned as a read cleans them. */
export const documentSettings: fc.Arbitrary<DocumentSettings> = fc
  .record(
    {
      language: fc.constantFrom('en', 'de'),
      date_time: fc.constantFrom('YYYY-MM-DDTHH:mm:ss', 'DD.MM.YYYY', 'YYYY-MM-DD', 'MM/DD/YYYY HH:mm'),
      tags: fc.array(headingName, { maxLength: 3 }),
      text_size: fc.constantFrom('small', 'large', 1.2, 0.85),
      breadcrumb: fc.boolean(),
      auto_save: fc.boolean(),
      auto_save_delay_ms: fc.integer({ min: 0, max: 5_000_000 }),
      backup_retention: fc.integer({ min: -5, max: 500 }),
      export_prefix: fc.constantFrom('book_', 'a<b>:c', ''),
      export_quote_style: fc.record({ double_quote_style: fc.constantFrom('english', 'keep', 'möwchen') }),
      card_syntax: fc.constantFrom('fountain', 'raw', 'md'),
      collapse_preview_lines: fc.integer({ min: 0, max: 20 }),
      play_mode: fc.record({ namespace: fc.constantFrom('vn', 'tale', 'Story_1'), engine: fc.constantFrom('ink', "ren'py", null) }, { requiredKeys: [] }),
      tinting_colours: fc.record({ red: fc.constantFrom('#123456', '#ff000080') }),
      blur: fc.constantFrom('2px', '0.5rem', 0),
      companion_window: fc.record({ x: fc.integer({ min: -50, max: 50 }), y: fc.integer(), width: fc.integer({ min: 100, max: 900 }), height: fc.integer({ min: 100, max: 900 }) }),
      ai: fc.record({ style_guide: fc.constantFrom('Terse.', 'Line one\nline two: "quoted"'), temperature: fc.constantFrom(0, 1.5, 3) }, { requiredKeys: [] }),
      story_cue_options: fc.record({ show_in_play: fc.boolean(), export_mode: fc.constantFrom('text', 'omit', 'comments') }),
      story_organization: fc.record({ cards: fc.constantFrom('scene', 'beat'), acts: fc.constantFrom('column', 'board') }),
      count_stats: fc.record({ card_count_mode: fc.constantFrom('words', 'both', true), include_instances: fc.boolean() }),
      document_translation: fc.record({ target_languages: fc.constantFrom(['de'], ['fr', 'pt-BR']), auto_assign_link_ids: fc.boolean() }),
      tag_colours: fc.record({ dim_uncolored: fc.boolean(), rules: fc.constantFrom({ 'People/Anna': { color: '#aabbcc' } }, { x: { color: '#000000', enabled: false } }) }),
      pdf_export: fc.record({ page_size: fc.constantFrom('a4', 'letter'), font_size_pt: fc.constantFrom(11, null) }),
      read_view_options: fc.record({ show_tags: fc.boolean(), raw_mode: fc.boolean() }),
      card_view_options: fc.record({ tag_visibility: fc.constantFrom('all', 'free', 'none', false) }),
    },
    { requiredKeys: [] },
  )
  .map((raw) => normalizeDocumentSettings(raw));

export interface RandomDocument {
  boards: Board[];
  settings: DocumentSettings;
  fileOpen: boolean;
}

/** A whole document; board names are unique, since boards of one name share their settings. */
export function randomDocument(limits = { boards: 3, columns: 3, entries: 4 }): fc.Arbitrary<RandomDocument> {
  return documentSettings.chain((settings) =>
    fc.record({
      boards: fc.uniqueArray(board(settings, limits.columns, limits.entries), {
        maxLength: limits.boards,
        selector: (b) => b.name,
      }),
      settings: fc.constant(settings),
      fileOpen: fc.boolean(),
    }),
  );
}

/** Cards with any `groupId`, as a model that lost a group card or mixed up members may hold. */
export function looseItems(settings: DocumentSettings): fc.Arbitrary<Card[]> {
  return fc
    .array(fc.tuple(textChoice(settings, true), fc.constantFrom<Card['kind']>('card', 'group'), fc.integer({ min: -1, max: 5 })), {
      maxLength: 8,
    })
    .map((entries) => {
      const ids = entries.map(() => freshId('card'));
      return entries.map(([choice, kind, link], i): Card => ({
        id: ids[i]!,
        text: choice.text,
        important: 0,
        dueDate: null,
        tags: [],
        kind,
        groupId: link === -1 ? null : (ids[link] ?? 'lost-group'),
      }));
    });
}

const firstLine = (text: string) => text.split('\n')[0]!;

/** One line of a hand-edited body: headings, cards, continuations, members and stray text. */
const bodyLine = fc.oneof(
  fc.constantFrom('# B', '# Second', '## C', '## D ::red ::play', '## E ::no_count_view ::Blue', '### x', '', '  ', '\t', '---', 'text', '- item', '+ x'),
  ...['* ', '  ', '\t', '    * ', '      '].map((prefix) => rawCardText.map((text) => prefix + firstLine(text))),
  rawCardText.map((text) => `* ${firstLine(text)} ::group`),
);

const frontMatters = [
  '',
  '---\nlanguage: de\n---\n',
  '---\ndate_time: DD.MM.YYYY\nplay_mode:\n  namespace: tale\n---\n',
  '\uFEFF---\nboards:\n  B:\n    archive_column: C\n---\n',
  '---\n# a note\nlanguage: [de\n---\n',
];

/** The text of a file as a person might have edited it, with LF or CR LF line ends. */
export const handEditedFile = fc
  .tuple(fc.constantFrom(...frontMatters), fc.array(bodyLine, { maxLength: 40 }), fc.boolean())
  .map(([front, lines, crlf]) => front + lines.join(crlf ? '\r\n' : '\n'));
