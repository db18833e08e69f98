import { describe, expect, it } from 'vitest';
import { parseBoardDocument, readBoardDocument } from './readDocument';

const lines = (...parts: string[]) => parts.join('\n');
const cardTexts = (text: string) =>
  parseBoardDocument(text).boards.map((b) => b.columns.map((c) => c.items.map((i) => i.text)));

describe('front matter', () => {
  it.each([
    { name: 'no front matter', text: '# B\n## C\n* x\n' },
    { name: 'empty block', text: '---\n---\n# B\n' },
    { name: 'YAML that does not parse', text: '---\nlanguage: [de\n---\n# B\n' },
    { name: 'a list instead of a map', text: '---\n- language: de\n---\n# B\n' },
    { name: 'no closing fence', text: '---\nlanguage: de\n# B\n' },
  ])('$name gives the default settings', ({ text }) => {
    const doc = parseBoardDocument(text);
    expect(doc.settings.language).toBe('en');
    expect(doc.fileOpen).toBe(false);
  });

  it.each([
    { name: 'byte-order mark before the fence', text: '\uFEFF---\nlanguage: de\n---\n# B\n' },
    { name: 'byte-order mark in a CR LF file', text: '\uFEFF---\r\nlanguage: de\r\n---\r\n# B\r\n' },
    { name: 'closing fence as the last line without a line end', text: '---\nlanguage: de\n---' },
  ])('$name still reads the settings', ({ text }) => {
    const result = readBoardDocument(text);
    expect(result.document.settings.language).toBe('de');
    expect(result.unreadLines).toEqual([]);
    expect(result.unparsedFrontMatter).toBeNull();
  });

  it('reads the first heading of a file with a byte-order mark and no front matter', () => {
    const doc = parseBoardDocument('\uFEFF# B\n## C\n* x\n');
    expect(doc.boards.map((b) => b.name)).toEqual(['B']);
    expect(doc.boards[0]!.columns[0]!.items[0]!.text).toBe('x');
  });

  it('writes one front matter and no byte-order mark for a file that had one', async () => {
    const { serializeBoardDocument } = await import('./writeDocument');
    const result = readBoardDocument('\uFEFF---\nlanguage: de\n---\n# B\n## C\n* x\n');
    const written = serializeBoardDocument(result.document.boards, result.document.settings);
    expect(written.startsWith('---\n')).toBe(true);
    expect(written.match(/^---$/gm)).toHaveLength(2);
    expect(parseBoardDocument(written).settings.language).toBe('de');
  });

  it('never reads the lines of an unreadable block as boards, columns or cards', () => {
    const text = lines('---', '# Notes on settings', 'language: [de', '## not a column', '* nor a card', '---', '# Real', '## C', '* x', '');
    const result = readBoardDocument(text);
    expect(result.document.boards.map((b) => b.name)).toEqual(['Real']);
    expect(result.document.settings.language).toBe('en');
    expect(result.unparsedFrontMatter).toBe('# Notes on settings\nlanguage: [de\n## not a column\n* nor a card');
    expect(result.unreadLines).toEqual([
      { line: 1, text: '---' },
      { line: 2, text: '# Notes on settings' },
      { line: 3, text: 'language: [de' },
      { line: 4, text: '## not a column' },
      { line: 5, text: '* nor a card' },
      { line: 6, text: '---' },
    ]);
  });

  it('keeps an empty block from swallowing the body up to a later rule', () => {
    const text = lines('---', '---', '# B', '## C', '* card', '---', '# Second', '');
    const result = readBoardDocument(text);
    expect(result.document.boards.map((b) => b.name)).toEqual(['B', 'Second']);
    expect(result.document.boards[0]!.columns[0]!.items.map((i) => i.text)).toEqual(['card']);
    expect(result.unreadLines).toEqual([{ line: 6, text: '---' }]);
  });

  it('reads a block of comments only as an empty one', () => {
    const result = readBoardDocument('---\n# just a note\n---\n# B\n');
    expect(result.document.boards.map((b) => b.name)).toEqual(['B']);
    expect(result.unparsedFrontMatter).toBeNull();
  });

  it('reads the block of a CR LF file', () => {
    const doc = parseBoardDocument('---\r\nlanguage: de\r\nfile_open: true\r\n---\r\n# B\r\n## C\r\n* a\r\n  b\r\n');
    expect(doc.settings.language).toBe('de');
    expect(doc.fileOpen).toBe(true);
    expect(doc.boards[0]!.columns[0]!.items[0]!.text).toBe('a\nb');
  });

  it.each([
    { value: 'true', expected: true },
    { value: '"true"', expected: false },
    { value: 'yes', expected: false },
    { value: '1', expected: false },
  ])('file_open: $value', ({ value, expected }) => {
    expect(parseBoardDocument(`---\nfile_open: ${value}\n---\n`).fileOpen).toBe(expected);
  });

  it('reports front-matter keys that are not settings', () => {
    const result = readBoardDocument('---\nauthor: Ann\nautoSave: false\nlanguage: de\n---\n');
    expect(result.ignoredFrontMatterKeys).toEqual(['author', 'autoSave']);
    expect(result.document.settings.autoSave).toBe(true);
  });

  it('knows when the document carries complete welcome colours', () => {
    const set = 'background: "#000000"\n    panel: "#111111"\n    icon_tile: "#222222"\n    primary_button: "#333333"\n    secondary_button: "#444444"\n    read_only_panel: "#555555"';
    const full = `---\nwelcome_screen:\n  light:\n    ${set}\n  dark:\n    ${set}\n---\n`;
    expect(parseBoardDocument(full).hasWelcomeScreenSettings).toBe(true);
    expect(parseBoardDocument(full.replace('"#555555"', 'nope')).hasWelcomeScreenSettings).toBe(false);
  });
});

describe('body', () => {
  it('places boards, columns and cards and reports what it cannot place', () => {
    const text = lines(
      '---',
      'language: en',
      '---',
      'Intro text', //         4
      '## Too early', //       5
      '# Board', //            6
      '* no column yet', //    7
      '## Column ::red', //    8
      '### Not a column', //   9
      '* Card', //             10
      '- not a card', //       11
      '+ nor this', //         12
      '#NoBlank', //           13
      '# ', //                 14
      '',
    );
    const result = readBoardDocument(text);
    const [board] = result.document.boards;
    expect(result.document.boards).toHaveLength(1);
    expect(board!.columns.map((c) => [c.name, c.tint])).toEqual([['Column', 'red']]);
    expect(board!.columns[0]!.items.map((i) => i.text)).toEqual(['Card']);
    expect(result.unreadLines.map((l) => l.line)).toEqual([4, 5, 7, 9, 11, 12, 13, 14]);
  });

  it('reads card continuation lines by indentation columns', () => {
    const text = lines(
      '# B',
      '## C',
      '* first',
      '  two blanks',
      '\ttab counts two',
      '   three keep one',
      '',
      '  after a blank',
      '    * nested list',
      '',
      'not indented',
      '* next',
      ' one blank is not enough',
    );
    expect(cardTexts(text)).toEqual([
      [['first\ntwo blanks\ntab counts two\n three keep one\n\nafter a blank\n  * nested list', 'next']],
    ]);
  });

  it('ends a card at a blank line that is not followed by an indented line', () => {
    expect(cardTexts('# B\n## C\n* a\n\n\n  b\n')).toEqual([[['a']]]);
  });

  it('reads groups and their members', () => {
    const text = lines(
      '# B',
      '## C',
      '* # Act ::group ::collapsed',
      '  heading text',
      '',
      '    * member one ::group',
      '      more of one',
      '    * member two',
      '* after',
      '* ::group Second',
      '    * m',
      '',
      '    * dropped',
    );
    const result = readBoardDocument(text);
    const items = result.document.boards[0]!.columns[0]!.items;
    expect(items.map((i) => [i.text, i.kind])).toEqual([
      ['# Act\nheading text', 'group'],
      ['member one\nmore of one', 'card'],
      ['member two', 'card'],
      ['after', 'card'],
      ['Second', 'group'],
      ['m', 'card'],
    ]);
    expect(items[0]!.collapsed).toBe(true);
    expect(items[1]!.groupId).toBe(items[0]!.id);
    expect(items[2]!.groupId).toBe(items[0]!.id);
    expect(items[3]!.groupId).toBeNull();
    expect(items[5]!.groupId).toBe(items[4]!.id);
    expect(result.unreadLines).toEqual([{ line: 13, text: '    * dropped' }]);
  });

  it('does not read a group token on a line that opens a code fence', () => {
    const [card] = parseBoardDocument('# B\n## C\n* ``` ::group\n  code\n  ```\n').boards[0]!.columns[0]!.items;
    expect(card).toMatchObject({ kind: 'card', text: '``` ::group\ncode\n```' });
  });

  it('makes a group only from a token on the card line itself', () => {
    const [card] = parseBoardDocument('# B\n## C\n* Title\n  ::group ::collapsed\n').boards[0]!.columns[0]!.items;
    expect(card).toMatchObject({ text: 'Title', kind: 'card', groupId: null });
    expect(card!.collapsed).toBeUndefined();
    const [commented] = parseBoardDocument('# B\n## C\n* Title // ::group\n').boards[0]!.columns[0]!.items;
    expect(commented!.kind).toBe('card');
  });

  it('gives every board, column and card a fresh, unique id', () => {
    const text = '# A\n## C\n* x\n* y\n# A\n## C\n* x\n';
    const ids = (doc: ReturnType<typeof parseBoardDocument>) =>
      doc.boards.flatMap((b) => [b.id, ...b.columns.flatMap((c) => [c.id, ...c.items.map((i) => i.id)])]);
    const first = ids(parseBoardDocument(text));
    const second = ids(parseBoardDocument(text));
    expect(new Set(first).size).toBe(first.length);
    expect(first.some((id) => second.includes(id))).toBe(false);
  });

  it('reads card tokens with the document date pattern and namespace', () => {
    const text = '---\ndate_time: DD.MM.YYYY\nplay_mode:\n  namespace: tale\n---\n# B\n## C\n* x ::01.02.2025 ::tale/comment/"c"\n';
    const [card] = parseBoardDocument(text).boards[0]!.columns[0]!.items;
    expect(card).toMatchObject({ text: 'x', dueDate: '2025-02-01', comment: 'c' });
  });
});

describe('column roles and board settings on read', () => {
  const roleNames = (front: string, columns: string[]) => {
    const text = `---\n${front}\n---\n# B\n${columns.map((c) => `## ${c}`).join('\n')}\n`;
    const board = parseBoardDocument(text).boards[0]!;
    return {
      archive: board.columns.filter((c) => c.isArchive).map((c) => c.name),
      settings: [board.settings.archiveColumnName, board.settings.doneColumnName, board.settings.refColumnName],
    };
  };

  it.each([
    {
      name: 'no entry: Archive and Done',
      front: 'language: en',
      columns: ['Todo', 'Done', 'Archive', 'Reference'],
      archive: ['Archive'],
      settings: ['Archive', 'Done', null],
    },
    {
      name: 'named roles, matched loosely',
      front: 'boards:\n  B:\n    archive_column: old stuff\n    done_column: FINISHED\n    ref_column: Notes',
      columns: ['Todo', 'Finished', ' Old Stuff', 'Notes'],
      archive: ['Old Stuff'],
      settings: ['Old Stuff', 'Finished', 'Notes'],
    },
    {
      name: 'entry without role keys falls back to a column named archive',
      front: 'boards:\n  B:\n    export_included: false',
      columns: ['Todo', 'ARCHIVE', 'Done'],
      archive: ['ARCHIVE'],
      settings: ['ARCHIVE', null, null],
    },
    {
      name: 'no archive column: the last one',
      front: 'language: en',
      columns: ['Todo', 'Doing'],
      archive: ['Doing'],
      settings: ['Doing', null, null],
    },
    {
      name: 'the archive column never holds another role',
      front: 'boards:\n  B:\n    archive_column: Done\n    done_column: Done',
      columns: ['Done', 'Other'],
      archive: ['Done'],
      settings: ['Done', null, null],
    },
  ])('$name', ({ front, columns, archive, settings }) => {
    expect(roleNames(front, columns)).toEqual({ archive, settings });
  });

  it('gives a board without columns no roles', () => {
    const board = parseBoardDocument('# Empty\n').boards[0]!;
    expect(board.settings.archiveColumnName).toBeNull();
  });

  it('gives two boards of one name their own copy of the shared entry', () => {
    const doc = parseBoardDocument('---\nboards:\n  Same:\n    export_included: false\n---\n# Same\n## A\n# Same\n## B\n');
    const [first, second] = doc.boards;
    expect(first!.settings.exportIncluded).toBe(false);
    expect(second!.settings.exportIncluded).toBe(false);
    expect(first!.settings).not.toBe(second!.settings);
    expect(first!.settings.archiveColumnName).toBe('A');
    expect(second!.settings.archiveColumnName).toBe('B');
  });

  it('drops column width overrides beyond the column count', () => {
    const text = '---\nboards:\n  B:\n    column_width: "1: wide, 5: narrow"\n---\n# B\n## One\n## Two\n';
    expect(parseBoardDocument(text).boards[0]!.settings.columnWidth).toEqual({ default: 'normal', columns: { 0: 'wide' } });
  });

  it('keeps a board named __proto__ and its settings through a write', async () => {
    const { serializeBoardDocument } = await import('./writeDocument');
    const doc = parseBoardDocument('---\nboards:\n  __proto__:\n    export_included: false\n---\n# __proto__\n## A\n');
    expect(doc.boards[0]!.settings.exportIncluded).toBe(false);
    const again = parseBoardDocument(serializeBoardDocument(doc.boards, doc.settings));
    expect(again.boards[0]!.name).toBe('__proto__');
    expect(again.boards[0]!.settings.exportIncluded).toBe(false);
  });

  it('treats board names such as "constructor" as plain names', () => {
    const doc = parseBoardDocument('---\nboards:\n  constructor:\n    done_column: X\n---\n# constructor\n## X\n## toString\n');
    expect(doc.boards[0]!.settings.doneColumnName).toBe('X');
  });
});
