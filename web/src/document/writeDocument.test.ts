import { describe, expect, it } from 'vitest';
import { normalizeBoardSettings } from './boardSettings';
import { createDefaultDocumentSettings } from './documentSettingsModel';
import { parseBoardDocument, readBoardDocument } from './readDocument';
import { makeBoard, makeCard, makeColumn } from './testCards';
import { serializeBoardDocument } from './writeDocument';
import { newDocumentTemplate } from './newDocument';

const bodyOf = (text: string) => text.slice(text.indexOf('\n---\n', 4) + 5);

describe('serializeBoardDocument', () => {
  it('writes the exact layout: fences, boards, columns, cards and one final line end', () => {
    const group = makeCard({ text: '# Act', kind: 'group' });
    const boards = [
      makeBoard('First', [
        makeColumn('To Do', [makeCard({ text: 'a' }), group, makeCard({ text: 'm', groupId: group.id }), makeCard({ text: 'b' })], {
          tint: 'red',
          countView: true,
        }),
        makeColumn('Empty'),
      ]),
      makeBoard('Second'),
    ];
    const text = serializeBoardDocument(boards, createDefaultDocumentSettings());
    expect(text.startsWith('---\nfile_open: false\n')).toBe(true);
    expect(bodyOf(text)).toBe(
      [
        '',
        '# First',
        '',
        '## To Do ::red ::count_view',
        '',
        '* a',
        '* # Act ::group',
        '    * m',
        '* b',
        '',
        '## Empty',
        '',
        '',
        '# Second',
        '',
      ].join('\n'),
    );
  });

  it('writes the open marker it is given', () => {
    const text = serializeBoardDocument([], createDefaultDocumentSettings(), true);
    expect(parseBoardDocument(text).fileOpen).toBe(true);
  });

  it('keeps a card whose group was lost instead of dropping it', () => {
    const orphan = makeCard({ text: 'still here', groupId: 'gone' });
    const text = serializeBoardDocument([makeBoard('B', [makeColumn('C', [orphan])])], createDefaultDocumentSettings());
    expect(parseBoardDocument(text).boards[0]!.columns[0]!.items.map((i) => i.text)).toEqual(['still here']);
  });

  it('writes a member that follows another group as a card of its own', () => {
    const first = makeCard({ text: 'First', kind: 'group' });
    const second = makeCard({ text: 'Second', kind: 'group' });
    const items = [first, second, makeCard({ text: 'of first', groupId: first.id }), makeCard({ text: 'of second', groupId: second.id })];
    const text = serializeBoardDocument([makeBoard('B', [makeColumn('C', items)])], createDefaultDocumentSettings());
    expect(bodyOf(text)).toContain('* First ::group\n* Second ::group\n* of first\n* of second\n');
    const read = parseBoardDocument(text).boards[0]!.columns[0]!.items;
    expect(read.map((i) => [i.text, i.groupId])).toEqual([
      ['First', null],
      ['Second', null],
      ['of first', null],
      ['of second', null],
    ]);
  });

  it('keeps names on their heading line', () => {
    const boards = [makeBoard('Two\nlines', [makeColumn('Col\n## Fake', [makeCard({ text: 'x' })]), makeColumn('')]), makeBoard('')];
    const doc = parseBoardDocument(serializeBoardDocument(boards, createDefaultDocumentSettings()));
    expect(doc.boards.map((b) => b.name)).toEqual(['Two lines', '']);
    expect(doc.boards[0]!.columns.map((c) => c.name)).toEqual(['Col ## Fake', '']);
  });

  it('stores the settings of the later of two boards with one name', () => {
    const first = makeBoard('Same');
    const second = makeBoard('Same');
    second.settings = normalizeBoardSettings({ export_included: false, archive_column: 'X' });
    const text = serializeBoardDocument([first, second], createDefaultDocumentSettings());
    expect(text.match(/^ {2}Same:$/gm)).toHaveLength(1);
    expect(parseBoardDocument(text).boards[0]!.settings.exportIncluded).toBe(false);
  });

  it('drops a front-matter entry whose board has no heading', () => {
    const text = '---\nboards:\n  Gone:\n    export_included: false\n  Kept:\n    export_included: false\n---\n# Kept\n';
    const doc = parseBoardDocument(text);
    const written = serializeBoardDocument(doc.boards, doc.settings);
    expect(written).not.toContain('Gone');
    expect(written).toContain('  Kept:');
  });

  it('adds front matter to a file that had none', () => {
    const doc = parseBoardDocument('# B\n## C\n* card\n');
    const written = serializeBoardDocument(doc.boards, doc.settings);
    expect(written.startsWith('---\n')).toBe(true);
    expect(parseBoardDocument(written).boards[0]!.columns[0]!.items[0]!.text).toBe('card');
  });

  it('reads the new-document template as four empty columns', () => {
    const doc = parseBoardDocument(newDocumentTemplate('de'));
    expect(doc.settings.language).toBe('de');
    expect(doc.boards.map((b) => b.name)).toEqual(['My Board']);
    expect(doc.boards[0]!.columns.map((c) => [c.name, c.isArchive])).toEqual([
      ['To Do', false],
      ['In Progress', false],
      ['Done', false],
      ['Archive', true],
    ]);
    expect(doc.boards[0]!.settings.refColumnName).toBeNull();
    expect(newDocumentTemplate('de\nfile_open: true')).toContain('language: en\n');
  });
});
