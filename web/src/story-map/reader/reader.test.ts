import { describe, expect, it } from 'vitest';
import { parseBoardDocument } from '../../document';
import { exportActionsFor, exportFileName, exportText, fileNameComponent, TEXT_SEPARATOR, wholeBoardCards, type ExportCard, type ExportOptions } from './cardExport';
import { sequenceCards } from './sequence';
import type { ReaderStatsRequest } from '../../counts';
import { computeReaderStats } from '../../counts/readerStats';
import { localTotals, readerStatsCounter, readingMinutes, TotalsCache } from './totals';
import { card } from '../testing/boards';

describe('totals', () => {
  it.each([
    [0, 0],
    [1, 1],
    [299, 1],
    [300, 2],
  ])('%i words read in %i minutes', (words, minutes) => {
    expect(readingMinutes(words)).toBe(minutes);
  });

  it('sends long sequences to the reader-statistics worker with each card, its column and board', async () => {
    const doc = parseBoardDocument('# B\n\n## One\n\n* The storm breaks.\n* Rain\n');
    const [board] = doc.boards;
    const column = board!.columns[0]!;
    const sent: ReaderStatsRequest[] = [];
    const counter = readerStatsCounter({ documentHandle: null, settings: doc.settings, boards: doc.boards }, (request) => {
      sent.push(request);
      return Promise.resolve(computeReaderStats(request));
    });
    const entries = column.items.map((item, i) => ({ text: i === 1 ? 'Rain falls on the roof.' : item.text, syntax: 'markdown', entity: { item, column, board: board! }, compiled: i === 1 }));
    // An entry without its card is left out rather than failing the whole answer.
    const totals = await counter([...entries, { text: 'lost card', syntax: 'markdown' }]);
    expect(totals).toEqual({ words: 8, chars: 40, readingMinutes: 1 });
    expect(sent[0]![1].map((e) => [e.entity.item.id, e.compiled])).toEqual([
      [column.items[0]!.id, false],
      [column.items[1]!.id, true],
    ]);
    expect(await readerStatsCounter({ documentHandle: null, settings: doc.settings, boards: doc.boards }, () => Promise.resolve(null))(entries)).toBeNull();
  });

  it('counts with the prose rules of the board view', () => {
    expect(localTotals([{ text: 'The storm breaks.', syntax: 'markdown' }, { text: '', syntax: 'markdown' }], new TotalsCache())).toEqual({ words: 3, chars: 17, readingMinutes: 1 });
  });
});

describe('sequences', () => {
  const doc = parseBoardDocument('# B\n\n## One\n\n* a\n* b\n\n## Two\n\n* c\n* d\n');
  const [one, two] = doc.boards[0]!.columns;

  it('a group then a column read the group first in custom order', () => {
    const x = card('x');
    const g = card('g', { kind: 'group' });
    const m = card('m', { groupId: g.id });
    const boards = [{ ...doc.boards[0]!, columns: [{ ...two!, items: [x, g, m] }] }];
    expect(sequenceCards(boards, [g.id, two!.id], false, 'custom').cardIds).toEqual([g.id, m.id, x.id]);
    expect(sequenceCards(boards, [g.id, two!.id], false, 'linear').cardIds).toEqual([x.id, g.id, m.id]);
  });

  it.each([
    ['nothing selected: every card', [] as string[], ['a', 'b', 'c', 'd']],
    ['one card: its column', ['c'], ['c', 'd']],
  ])('%s', (_name, picked, texts) => {
    const byText = (t: string) => [...one!.items, ...two!.items].find((i) => i.text === t)!.id;
    const ids = sequenceCards(doc.boards, picked.map(byText), false, 'linear').cardIds;
    expect(ids).toEqual(texts.map(byText));
  });
});

describe('card export', () => {
  const base: ExportOptions = { format: 'markdown', headers: true, separators: true, assetSyntax: 'obsidian', pathMode: 'relative' };
  const cards: ExportCard[] = [
    { card: card('# Opening\nThe **storm**.'), boardName: 'Novel', columnName: 'Act One', number: 1 },
    { card: card('See ![[img/map.png]]'), boardName: 'Novel', columnName: 'Act Two', number: 2 },
  ];

  it.each([
    ['markdown with headers and separators', base, '### 1 · Novel / Act One\n\n# Opening\nThe **storm**.\n\n---\n\n### 2 · Novel / Act Two\n\nSee ![[img/map.png]]\n'],
    ['plain text without headers', { ...base, format: 'text' as const, headers: false }, `Opening\nThe storm.\n\n${TEXT_SEPARATOR}\n\nSee ![[img/map.png]]\n`],
    ['no separators, Markdown images by file name', { ...base, headers: false, separators: false, assetSyntax: 'markdown' as const, pathMode: 'filename' as const }, '# Opening\nThe **storm**.\n\nSee ![](map.png)\n'],
  ])('%s', (_name, options, expected) => {
    expect(exportText(cards, options)).toBe(expected);
  });

  it.each([
    ['board', 'Novel', 'markdown', 'Novel.md'],
    ['selection', 'Novel', 'text', 'Novel-selection.txt'],
    ['path', 'Act/One', 'markdown', 'Act-One-story-path.md'],
    ['board', '../../etc', 'markdown', '-..-etc.md'],
    ['selection', '\u0007 ', 'markdown', 'export-selection.md'],
  ] as const)('a %s export of board %j is named %j', (scope, board, format, expected) => {
    const name = exportFileName(scope, board, format);
    expect(name).toBe(expected);
    expect(name).not.toMatch(/[/\\\u0000-\u001f]/);
  });

  it('an empty name becomes "export"', () => {
    expect(fileNameComponent('  ')).toBe('export');
  });
});

describe('export scope and default action', () => {
  it('a whole board takes the cards of its export columns in document order, not the archive or excluded columns', () => {
    const doc = parseBoardDocument('# Novel\n\n## One\n\n* a\n* b\n\n## Notes\n\n* n\n\n## Two\n\n* c\n\n## Archive\n\n* old\n');
    const board = doc.boards[0]!;
    board.settings = { ...board.settings, exportColumns: { ...board.settings.exportColumns, Notes: false } };
    const archive = board.columns.find((c) => c.name === 'Archive')!;
    archive.isArchive = true;
    const text = (id: string) => board.columns.flatMap((c) => c.items).find((i) => i.id === id)?.text;
    expect(wholeBoardCards(board).map(text)).toEqual(['a', 'b', 'c']);
  });

  it.each([
    ['clipboard-text', ['clipboard-text', 'clipboard-markdown', 'file-markdown', 'file-text']],
    ['file-markdown', ['file-markdown', 'clipboard-markdown', 'clipboard-text', 'file-text']],
  ] as const)('the preferred action %s comes first', (quick, expected) => {
    expect(exportActionsFor(quick)).toEqual(expected);
  });
});
