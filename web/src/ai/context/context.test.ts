import { describe, expect, it } from 'vitest';
import { board, card, column } from '../../story/testBoards';
import { estimateTokens } from '../budget/estimate';
import { allCardsSource, columnSource, composeSources, neighbourSources, outlineSource } from './catalogue';
import { targetDescription, targetLayout } from './layout';
import { memoised } from './memo';
import { cardSourcePrimer, cuePrimer, directivePrimer, documentModelPrimer, needsCuePrimer, organizationPrimer, syntaxText } from './primers';
import type { ContextSource } from './source';
import { StoryContextIndex } from './storyIndex';
import { selectionSurroundings } from './surroundings';
import { contextWarnings } from './warnings';

const story = (id: string, from?: string, type = 'scene') => ['story', 'route/main', `type/${type}`, `id/${id}`, ...(from ? [`from/${from}`] : [])];

function novel() {
  const plot = board('b1', 'Plot', [
    column('c1', 'Act One', [
      card('g1', 'The harbour\nintro', [], { kind: 'group' }),
      card('k1', 'Mara arrives.\nRain.', story('S1', undefined, 'start'), { groupId: 'g1' }),
      card('k2', 'The ferry leaves.', story('S2', 'S1')),
      card('k3', '', ['research']),
    ]),
    column('c2', 'Codex', [card('r1', 'Lighthouse keeper\nOld and silent.')]),
    column('c3', 'Finished', []),
    column('c4', 'Archive', [card('a1', 'An old idea')], { isArchive: true }),
  ], { refColumnName: 'Codex', doneColumnName: 'Finished', archiveColumnName: 'Archive' });
  return new StoryContextIndex([plot], 0);
}

describe('card records and places', () => {
  it.each([
    { id: 'a1', first: '[card:a1] Plot › Archive [archive]' },
    { id: 'r1', first: '[card:r1] Plot › Codex [reference]' },
    { id: 'g1', first: '[card:g1] Plot › Act One (Card group)' },
    { id: 'k1', first: '[card:k1] Plot › Act One › The harbour' },
  ])('$id is placed as $first', ({ id, first }) => {
    expect(novel().cardContext(id).split('\n')[0]).toBe(first);
  });

  it('writes the text, the tags and the story node; a replacement text stands in for the card', () => {
    const index = novel();
    const record = index.cardContext('k2', 'Edited text.').split('\n');
    expect(record.slice(0, 4)).toEqual([
      '[card:k2] Plot › Act One',
      'Edited text.',
      'Tags: ::#story ::#route/main ::#type/scene ::#id/S2 ::#from/S1',
      'Story node: S2; route: main; incoming: S1; outgoing: ',
    ]);
    expect(record[4]).toMatch(/^Choices: \[/);
    expect(record[5]).toMatch(/^Guard: null; mutations: \[\]; loop: null$/);
    expect(index.cardContext('k3')).toBe('[card:k3] Plot › Act One\nTags: ::#research');
    expect(index.cardContext('nope')).toBe('');
    expect(index.upstreamOf('k2').map((n) => n.id)).toEqual(['S1']);
    expect(index.downstreamOf('k1').map((n) => n.id)).toEqual(['S2']);
    expect(index.storyShape()).toBe('Entry beat: S1\n- main: 2 beats, 0 choices, 0 endings');
    expect(index.referenceEntriesMatching('Ask the KEEPER about it').map((c) => c.id)).toEqual(['r1']);
    expect(index.referenceEntriesMatching('an old man').map((c) => c.id)).toEqual([]);
  });
});

describe('outline and all cards', () => {
  it('lists every column with its items, and cuts at the first line that does not fit', () => {
    const index = novel();
    const lines = index.outlineLines();
    expect(lines).toEqual([
      '# Plot › Act One',
      '  - [group:g1] The harbour',
      '    - [card:k1] Mara arrives.',
      '  - [card:k2] The ferry leaves.',
      '  - [card:k3] (empty card)',
      '',
      '# Plot › Codex [reference]',
      '  - [card:r1] Lighthouse keeper',
      '',
      '# Plot › Finished [done]',
      '  (no cards)',
      '',
      '# Plot › Archive [archive]',
      '  - [card:a1] An old idea',
    ]);
    const budget = 40 + estimateTokens(lines[0]!) + 1;
    expect(index.boardOutline(budget)).toBe('# Plot › Act One\n[outline cut to the context budget: 1 of 14 lines]');
  });

  it('skips a long record but still takes a later short one, and reports the count', () => {
    const long = card('L', 'x'.repeat(2000));
    const index = new StoryContextIndex([board('b', 'B', [column('c', 'C', [card('s1', 'short one'), long, card('s2', 'short two')])])], 0);
    const text = index.boardContent(40 + 60);
    expect(text).toBe('[card:s1] B › C\nshort one\n\n[card:s2] B › C\nshort two\n\n[1 whole card records omitted to fit the context budget; 2 of 3 sent.]');
    expect(index.boardContent()).toContain('[card:L] B › C');
  });

  it('leaves the story unanalysed over 5,000 items but still writes records', () => {
    const many = Array.from({ length: 5001 }, (_, i) => card(`c${i}`, `Card ${i}`, i === 0 ? story('S0') : []));
    const index = new StoryContextIndex([board('b', 'B', [column('c', 'C', many)])], 0);
    expect(index.hasStoryGraph).toBe(false);
    expect(index.cardContext('c0')).toContain('Card 0');
  });
});

describe('column records', () => {
  it('the ask form separates records by a rule; the edit form cuts like all cards; groups are left out', () => {
    const index = novel();
    expect(columnSource(index, 'Act One', null, 'ask').build()).toBe(
      [index.cardContext('k1'), index.cardContext('k2'), index.cardContext('k3')].join('\n\n---\n\n'),
    );
    const edit = columnSource(index, 'Codex', 'c2', 'edit');
    expect(edit.build()).toBe(index.cardContext('r1'));
    expect(edit.fit!(41)).toBe('[1 whole card records omitted to fit the context budget; 0 of 1 sent.]');
    expect(columnSource(index, 'Act One', null, 'ask').fit).toBeUndefined();
  });
});

describe('memoised sources', () => {
  it('builds each text once per document state and budget', () => {
    const index = novel();
    let builds = 0;
    const source: ContextSource = { ...outlineSource(index), build: () => (builds++, index.boardOutline()) };
    const state = {};
    expect(memoised(state, source).build()).toBe(memoised(state, source).build());
    expect(builds).toBe(1);
    memoised({}, source).build();
    expect(builds).toBe(2);
  });
});

describe('primers', () => {
  it('the card source primer, word for word', () => {
    expect(cardSourcePrimer()).toBe(String.raw`# Tessmarch card source

Reply with card source only: no prose before or after, no code fences.

A card is one Markdown list item: "* " at column zero, continuation lines
indented exactly two spaces, and metadata as a single trailing :: line.

* The road forks under a grey sky.
  Mara: I should choose before the rain.
  ::#story ::#route/main ::#type/scene ::#id/S4 ::#from/S3
* Which way?
  ::#story ::#route/main ::#type/choice ::#id/S5 ::#from/S4 ::#label/Choose

Write dialogue as "Speaker: line" using a declared character's display name.
Other body text is narration, in Markdown.

## Structural tags

::#story              reader-visible beat (use unless told otherwise)
::#author-only        planning note, excluded from the reader's story
::#route/<name>       route this beat belongs to; defaults to main
::#type/<type>        start | scene | choice | merge | ending | note | alt
::#id/<nodeId>        unique id within the board
::#from/<nodeId>      this beat follows that node; repeat for several
::#merge/<route>      after this beat the route merges back into <route>
::#label/<short>      graph label; quote it if it contains spaces

Rules:
- Give every new beat an ::#id/ and at least one ::#from/, except ::#type/start.
- Never reuse an id that exists already; new ids must be new.
- Only reference an ::#from/ id present in the context or created in this reply.
- After a ::#type/choice beat, give each option its own beat with ::#from/
  pointing at the choice.

## Tag values

Segments use letters, digits, _ and -, with / for hierarchy. Quote a multi-word
value: ::#label/"Sister is alive". Inside a quoted value escape " / and \ with a
backslash: ::#label/"\"Commander.\"". Other backslashes stay literal, so
"C:\bgm\theme.ogg" survives. An unescaped delimiter ends the value early, drops
the tag, and leaks the rest into the card body as prose.`);
  });

  it('the directive primer with the play namespace, word for word', () => {
    expect(directivePrimer('pm')).toBe(`## Presentation directives (::#pm/ tags)

Declarations belong on reference-column cards, not on story beats:
::#pm/character/<id>/"<Name>"        declare a character
::#pm/asset/bg/<id>/"<file>"         declare a background
::#pm/asset/sprite/<char>/<expr>/"<file>"
::#pm/var/<name>/<init>              declare a variable (0, true, "text")

On a story beat:
::#pm/scene/<bgId>                   set the background, empty the stage
::#pm/show/<char>/<expr>/<pos>       show a sprite (pos: left|center|right)
::#pm/show/<char>/<expr>/<pos>/flip  same, mirrored (vflip: upside down)
::#pm/hide/<char>                    hide a sprite
::#pm/clear                          hide all sprites
::#pm/play/<channel>/"<file>"        play audio (channel: music|sound|voice)
::#pm/stop/<channel>                 stop a channel
::#pm/set/"<name> <op> <expr>"       mutate a variable, e.g. "trust += 1"
::#pm/if/"<condition>"               only enter this beat when true
::#pm/while/<targetId>/"<condition>" loop back to a beat while true

Rules:
- Only use a character, background, sprite or variable id that is already
  declared in the given context. Do not invent declarations on a story beat.
- ::#pm/set, ::#pm/if and ::#pm/while take a quoted expression.
- Presentation tags go on the same trailing metadata line as structural tags.`);
    expect(syntaxText('Tighten the prose', false)).toBe(cardSourcePrimer());
    expect(syntaxText('Add MUSIC here', false)).toBe(`${cardSourcePrimer()}\n\n${directivePrimer('vn')}`);
    expect(syntaxText('Tighten', true, 'x')).toContain('::#x/scene/<bgId>');
    expect(syntaxText('Replay the beat', false)).toBe(cardSourcePrimer());
  });

  it('the document-model primer, word for word', () => {
    expect(documentModelPrimer()).toBe(`# How a Tessmarch document is built

- A document holds boards. A board holds columns, left to right; a column holds cards, top to bottom. That order is the working and reading order.
- A group is a card that heads the cards directly below it in the same column; they belong to it. Groups do not nest. A grouped card's location ends with its group's title.
- A column can have a role on its board: "archive" (set-aside or finished cards), "done" (completed work) or "reference" (background material such as a codex). Archive and reference columns are not part of the story's reading order.
- A card's text is Markdown. Its metadata is kept apart from the text: tags such as ::#research or ::#chapter/two ("/" makes levels), importance ::! to ::!!! and a due date such as ::2026-08-20.
- Cards tagged ::#story with route, type, id and from tags are nodes of an interactive story graph. What boards, columns, groups and cards mean as acts, scenes or beats is the document's own choice, given separately when it matters.
- In the context, a card appears as "[card:ID] Board › Column", followed by its text. Its tags follow on a separate "Tags:" line, which is not part of the text. The outline lists every column as "# Board › Column" with its role in brackets, and every card by its first line; a group appears as "[group:ID]" with its cards indented under it.`);
  });

  it('the cue primer lists the document cue types except TK, word for word', () => {
    const cues = { BG: { color: '#000000' }, TK: { color: '#111111' }, SFX: { color: '#222222', label: 'Sound effect' } };
    expect(cuePrimer(cues)).toBe(`# Story cues in card text

Cues are part of a card's text, never tags:
- A line cue is a whole line of text that starts with @TYPE and its text, for example "@BG Dimly lit lantern room." Line cue types defined in this document: BG, SFX (Sound effect). Use no other type.
- An inline placeholder marks something still to come inside prose: "@TK west-wing" marks the next word; "@TK{a location to come}" marks the words in the braces. TK is never a line cue.
- A line "@GRP Title" opens a collapsible section of the text, and a line "@END" closes it.
- When changing a card's text, keep its existing cues exactly where they are.`);
  });

  it.each([
    { name: 'no cues anywhere', instruction: 'Tighten this', texts: ['Plain text.'], needed: false },
    { name: 'an at sign', instruction: 'Mark with @', texts: [], needed: true },
    { name: 'the word cues', instruction: 'Add CUES', texts: [], needed: true },
    { name: 'a cue type as a word', instruction: 'more sfx please', texts: [], needed: true },
    { name: 'a line cue in a card', instruction: 'Tighten', texts: ['Intro\n@BG A dark room'], needed: true },
    { name: 'an inline TK', instruction: 'Tighten', texts: ['Go to @TK{somewhere}'], needed: true },
    { name: 'a lower-case at line', instruction: 'Tighten', texts: ['mail me @home'], needed: false },
  ])('cue primer for $name: $needed', ({ instruction, texts, needed }) => {
    expect(needsCuePrimer(instruction, { SFX: { color: '#000000' } }, texts)).toBe(needed);
  });

  it('the organisation primer for beats carried by cards in columns', () => {
    expect(organizationPrimer({ cards: 'beat', acts: 'column' }).split('\n').slice(0, 5)).toEqual([
      'The author uses this story organization. Interpret narrative structure using these representations:',
      '- Acts are represented by Columns.',
      '- Scenes are represented by Card groups.',
      '- Beats are represented by Cards.',
      'Narrative units may exist before they are explicitly marked with these structures.',
    ]);
    const scenes = organizationPrimer({ cards: 'scene', acts: 'board' }).split('\n');
    expect(scenes.slice(1, 7)).toEqual([
      '- Acts are represented by Boards.',
      '- Sequences are represented by Columns.',
      '- Scenes are represented by Cards.',
      '- Narrative Beats within a Scene are represented by Markdown headings when explicitly marked.',
      'Card groups are not a story level here; they only group cards.',
      'Narrative units may exist before they are explicitly marked with these structures.',
    ]);
    expect(scenes[7]).toBe('A Scene card may contain unmarked narrative Beats; no headings does not mean no Beats.');
  });
});

describe('layout and surroundings', () => {
  it.each([
    { scope: { kind: 'path' as const }, text: 'The verified reading path and its visited content.' },
    { scope: { kind: 'route' as const, routeId: 'main' }, text: 'The selected route: main.' },
    { scope: { kind: 'column' as const, columnName: 'Act One', boardName: 'Plot' }, text: 'The column "Act One" on board "Plot".' },
    { scope: { kind: 'board' as const }, text: 'The selected board.' },
    { scope: { kind: 'cards' as const, cardIds: ['a', 'b'] }, text: 'The selected cards (IDs: a, b).' },
    { scope: { kind: 'cards' as const, cardId: 'a' }, text: 'The selected card (IDs: a).' },
    { scope: { kind: 'cards' as const }, text: "The content or scope specified in the author's request." },
    { scope: { kind: 'edge' as const, contextKind: 'reader_order' as const }, text: 'The supplied reader order and its content.' },
  ])('describes $scope.kind', ({ scope, text }) => {
    expect(targetDescription(scope)).toBe(text);
  });

  it('puts targets first and the supporting context after its heading', () => {
    const built = (id: string, label: string, text: string) => ({ source: { id, label, kind: 'card' as const, required: true, build: () => text }, text });
    expect(targetLayout([built('anchor', 'Anchor card', 'A'), built('neighbour:next', 'Next card in column', 'N')], { kind: 'cards', cardId: 'k1' })).toBe(
      "## Target\nThe author's request is about: The selected card (IDs: k1).\n\n### Anchor card\nA\n\n## Supporting context\nUse this as evidence for reasoning about the Target, not as a replacement Target.\n\n### Next card in column\nN",
    );
    expect(targetLayout([], { kind: 'board', boardName: 'Plot' })).toBe(
      "## Target\nThe author's request is about: The selected board \"Plot\".\n\nNo separate target record is included here. Use supporting evidence only insofar as it actually describes this Target; say when it is insufficient.",
    );
  });

  it.each([
    { text: 'One two three.', selection: 'two', expected: '⟦the selected text⟧ marks where the selected text sits. Only the selected text is rewritten.\nOne ⟦the selected text⟧ three.' },
    { text: 'two and two', selection: 'two', expected: 'The selected text is part of this card. Only the selected text is rewritten.\ntwo and two' },
  ])('surroundings of $selection in $text', ({ text, selection, expected }) => {
    expect(selectionSurroundings(text, selection)).toBe(expected);
  });

  it('drops a character sheet whose card already stands in another source', () => {
    const index = novel();
    const sheet: ContextSource = { id: 'character_sheet:mara', label: 'Character sheet: Mara', kind: 'character_sheet', required: false, build: () => index.cardContext('k2') };
    const [, next] = neighbourSources(index, 'k1');
    expect(composeSources([next!], [sheet, { ...sheet }]).map((s) => s.id)).toEqual(['neighbour:next']);
    expect(composeSources([], [sheet, { ...sheet, id: 'character_sheet:again' }]).map((s) => s.id)).toEqual(['character_sheet:mara']);
    expect(composeSources([next!], [allCardsSource(index), next!]).map((s) => s.id)).toEqual(['neighbour:next', 'board_content']);
  });
});

describe('context warnings', () => {
  const src = (id: string, role?: ContextSource['role'], required = false): ContextSource => ({ id, label: id, kind: 'neighbour', required, ...(role ? { role } : {}), build: () => '' });
  const next = src('neighbour:next', 'next_in_column');
  const leadsTo = src('downstream:S3', 'leads_to');
  const prev = src('neighbour:previous', 'previous_in_column');
  const all = src('board_content', 'all_cards');
  const text = src('card_text', 'card_text');
  const offered = [next, prev, all, text];

  it.each([
    { instruction: 'What happens next?', offered, selected: [], expected: [['ai.contextWarnings.nextMissing', 'ai.contextWarnings.addNextInColumn', ['neighbour:next']]] },
    { instruction: 'what happens next', offered: [next, leadsTo], selected: [], expected: [['ai.contextWarnings.nextMissing', 'ai.contextWarnings.addLeadsTo', ['downstream:S3']]] },
    { instruction: 'what happens next', offered: [next, leadsTo], selected: ['downstream:S3'], expected: [] },
    { instruction: 'Does it flow naturally from the previous scene?', offered, selected: [], expected: [['ai.contextWarnings.previousMissing', 'ai.contextWarnings.addPreviousInColumn', ['neighbour:previous']]] },
    { instruction: 'Check the whole story', offered, selected: [], expected: [['ai.contextWarnings.overviewOnly', 'ai.contextWarnings.addAllCards', ['board_content']]] },
    { instruction: 'Fit the rest of the card', offered, selected: ['card_text'], expected: [] },
    { instruction: 'Match the paragraph', offered: [next], selected: [], expected: [] },
    { instruction: 'Answer my comments', offered, selected: [], expected: [['ai.contextWarnings.comments', null, null]] },
    { instruction: 'Describe the portrait and how her face looks', offered, selected: [], expected: [['ai.contextWarnings.images', null, null]] },
    { instruction: 'The sprite is nice. She looks tired.', offered, selected: [], expected: [] },
    { instruction: 'Sort by due dates', offered, selected: [], expected: [['ai.contextWarnings.metadata', null, null]] },
    { instruction: 'Tighten this', offered, selected: [], expected: [] },
  ])('$instruction', ({ instruction, offered, selected, expected }) => {
    const warnings = contextWarnings(instruction, offered, new Set(selected));
    expect(warnings.map((w) => [w.key, w.add?.labelKey ?? null, w.add?.ids ?? null])).toEqual(expected);
  });

  it('names the character whose sheet is missing or who has none', () => {
    const sheet = { ...src('character_sheet:mara'), kind: 'character_sheet' as const };
    const warnings = contextWarnings('Use the character profiles', [sheet], new Set(), [
      { id: 'mara', name: 'Mara', hasSheet: true },
      { id: 'ivo', name: 'Ivo', hasSheet: false },
    ]);
    expect(warnings).toEqual([
      { key: 'ai.contextWarnings.sheetMissing', values: { name: 'Mara' }, add: { ids: ['character_sheet:mara'], labelKey: 'ai.contextWarnings.addSheet' } },
      { key: 'ai.contextWarnings.noSheet', values: { name: 'Ivo' } },
    ]);
  });
});
