import { describe, expect, it } from 'vitest';
import type { BoardDocument } from '../document';
import type { OutlineEntry, OutlineMoveRequest } from './actions';
import { scanSections } from './sections';
import { apply, applyAll, documentFrom } from './testDocuments';

const CHAPTER = [
  '# Chapter',
  '',
  'Intro with a note[^n].',
  '',
  '## Scene A',
  '',
  'Body of A, see [src] and ![[a.png]].',
  '',
  '## Scene B',
  '',
  'Body of B.',
  '',
  '[src]: ./sources.md',
  '[^n]: A note.',
].join('\n');

function card(text: string, extra = ''): string {
  const [first, ...rest] = text.split('\n');
  return [`* ${first}${extra}`, ...rest.map((line) => (line === '' ? '' : `  ${line}`))].join('\n');
}

function documentWith(cards: Record<string, string>, other = ''): BoardDocument {
  const body = Object.values(cards).map((text) => card(text)).join('\n');
  return documentFrom(`# One\n\n## Ideas\n\n${body}\n\n## Archive\n\n# Two\n\n## Draft\n\n${other || '* Elsewhere'}\n\n## Archive\n`);
}

function cardEntry(doc: BoardDocument, b: number, i: number): OutlineEntry {
  const board = doc.boards[b]!;
  return { kind: 'card', boardId: board.id, columnId: board.columns[0]!.id, itemId: board.columns[0]!.items[i]!.id };
}

function section(doc: BoardDocument, b: number, i: number, raw: string): OutlineEntry {
  const found = scanSections(doc.boards[b]!.columns[0]!.items[i]!.text).find((s) => s.raw === raw)!;
  return { ...cardEntry(doc, b, i), kind: found.kind, raw: found.raw, start: found.start, sectionKey: found.key };
}

function move(doc: BoardDocument, request: OutlineMoveRequest) {
  return apply(doc, { type: 'MOVE_OUTLINE', request, expectedBoards: doc.boards, expectedSettings: doc.settings });
}

const text = (doc: BoardDocument, b: number, i: number) => doc.boards[b]!.columns[0]!.items[i]!.text;

describe('section moves', () => {
  it('moves a heading section into another card with the definitions it uses', () => {
    const doc = documentWith({ chapter: CHAPTER, other: '# Other\n\nOther text.' });
    const result = move(doc, { sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' });
    expect(result.applied).toBe(true);
    expect(text(result.document, 0, 0)).toBe(
      ['# Chapter', '', 'Intro with a note[^n].', '', '## Scene B', '', 'Body of B.', '', '[src]: ./sources.md', '[^n]: A note.'].join('\n'),
    );
    expect(text(result.document, 0, 1)).toBe(
      ['# Other', '', 'Other text.', '', '## Scene A', '', 'Body of A, see [src] and ![[a.png]].', '', '[src]: ./sources.md'].join('\n'),
    );
  });

  it('moves a section before another one within the same card', () => {
    const doc = documentWith({ chapter: CHAPTER });
    const next = move(doc, { sources: [section(doc, 0, 0, '## Scene B')], target: section(doc, 0, 0, '## Scene A'), placement: 'before' }).document;
    expect(text(next, 0, 0).split('\n').slice(4, 13)).toEqual([
      '## Scene B', '', 'Body of B.', '', '[src]: ./sources.md', '[^n]: A note.', '', '## Scene A', '',
    ]);
  });

  it('rewrites media references for a card on another board', () => {
    const doc = documentWith({ chapter: CHAPTER }, card('# Draft card'));
    const next = move(doc, { sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 1, 0), placement: 'inside' }).document;
    expect(text(next, 1, 0)).toContain('![[./boards/board-one/a.png]]');
  });

  it('points internal links at the section in its new card, giving that card a link id', () => {
    const doc = applyAll(documentWith({ chapter: CHAPTER, other: '# Other', link: 'See [A](#^mk-chapter/Scene_A).' }), [
      { type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { linkId: 'mk-chapter' } },
    ]);
    const next = move(doc, { sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' }).document;
    const target = next.boards[0]!.columns[0]!.items[1]!;
    expect(target.linkId).toBe(`mk-${target.id}`);
    expect(text(next, 0, 2)).toBe(`See [A](#^mk-${target.id}/Scene_A).`);
  });

  it('keeps line comments on the lines they belong to', () => {
    const doc = applyAll(documentWith({ chapter: CHAPTER, other: '# Other' }), []);
    const cardId = doc.boards[0]!.columns[0]!.items[0]!.id;
    const commented = applyAll(doc, [
      { type: 'SET_ITEM_COMMENT', cardId, comment: 'on A', lineIndex: 6 },
      { type: 'SET_ITEM_COMMENT', cardId, comment: 'on B', lineIndex: 10 },
    ]);
    const next = move(commented, { sources: [section(commented, 0, 0, '## Scene A')], target: cardEntry(commented, 0, 1), placement: 'inside' }).document;
    expect(next.boards[0]!.columns[0]!.items[0]!.lineComments).toEqual({ 6: 'on B' });
    expect(next.boards[0]!.columns[0]!.items[1]!.lineComments).toEqual({ 4: 'on A' });
  });

  describe('is refused for a reason', () => {
    const cases: Array<{ name: string; cards: Record<string, string>; prepare?: (doc: BoardDocument) => BoardDocument; request: (doc: BoardDocument) => OutlineMoveRequest; reason: string }> = [
      {
        name: 'a target card that is not Markdown',
        cards: { chapter: CHAPTER, script: 'INT. HOUSE ::fnt' },
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'syntax',
      },
      {
        name: 'a definition of the same name with other content in the target',
        cards: { chapter: CHAPTER, other: '# Other\n\n[src]: ./other.md' },
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'references',
      },
      {
        name: 'a link that could name either of two sections of the same name',
        cards: { chapter: CHAPTER, other: '# Other\n\n## Scene A\n\nTwin.', link: 'See [A](#^mk-chapter/Scene_A).' },
        prepare: (doc) => applyAll(doc, [{ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { linkId: 'mk-chapter' } }]),
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'references',
      },
      {
        name: 'a target whose open code fence would swallow the headings',
        cards: { chapter: CHAPTER, code: 'Code:\n\n```\nlet x = 1;' },
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'structure',
      },
      {
        name: 'a last line that would be read as a due date',
        cards: { log: '# Title\n\n## Log\n\nSeen on 2024-01-01\n\n## Next\n\nMore.', other: '# Other' },
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Log')], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'metadata',
      },
      {
        name: 'a comment on an empty line that the join removes',
        cards: { chapter: CHAPTER, other: '# Other' },
        prepare: (doc) => applyAll(doc, [{ type: 'SET_ITEM_COMMENT', cardId: doc.boards[0]!.columns[0]!.items[0]!.id, comment: 'gap', lineIndex: 7 }]),
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Scene A')], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'comments',
      },
      {
        name: 'a heading as target of an inside placement',
        cards: { chapter: CHAPTER },
        request: (doc) => ({ sources: [section(doc, 0, 0, '## Scene B')], target: section(doc, 0, 0, '## Scene A'), placement: 'inside' }),
        reason: 'invalid',
      },
      {
        name: 'a section placed relative to its own subsection',
        cards: { chapter: CHAPTER },
        request: (doc) => ({ sources: [section(doc, 0, 0, '# Chapter')], target: section(doc, 0, 0, '## Scene A'), placement: 'after' }),
        reason: 'invalid',
      },
      {
        name: 'a section that is no longer there',
        cards: { chapter: CHAPTER, other: '# Other' },
        request: (doc) => ({ sources: [{ ...section(doc, 0, 0, '## Scene A'), raw: '## Gone', start: 1, sectionKey: 'x' }], target: cardEntry(doc, 0, 1), placement: 'inside' }),
        reason: 'changed',
      },
    ];
    it.each(cases)('$name: $reason', ({ cards, prepare, request, reason }) => {
      const start = documentWith(cards);
      const doc = prepare ? prepare(start) : start;
      const result = move(doc, request(doc));
      expect(result).toMatchObject({ applied: false, reason });
      expect(result.document).toBe(doc);
    });
  });
});

describe('section scanner', () => {
  it('ends a section at the next heading of the same or a higher level and skips fenced code', () => {
    const sections = scanSections('# A\n\n## B\n\n```\n# not a heading\n```\n\n# C');
    expect(sections.map((s) => [s.raw, s.startLine, s.endLine])).toEqual([
      ['# A', 0, 8],
      ['## B', 2, 8],
      ['# C', 8, 9],
    ]);
  });

  it('finds story groups, and none when they nest', () => {
    expect(scanSections('@GRP Night\nDark.\n@END\n').map((s) => [s.kind, s.title])).toEqual([['storyGroup', 'Night']]);
    expect(scanSections('@GRP A\n@GRP B\n@END\n@END').filter((s) => s.kind === 'storyGroup')).toEqual([]);
  });
});
