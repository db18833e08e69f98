// A two-board document that touches every export rule: meta lines, embeds, footnotes, math,
// Mermaid, Fountain and raw cards, an archive column, an empty column and a left-out board.
import { createDefaultDocumentSettings, DEFAULT_READ_VIEW_OPTIONS, type Board, type DocumentSettings, type ReadViewOptions } from '../../document';
import { makeBoard, makeCard, makeColumn } from '../../document/testCards';

export function twoBoardFixture(): { boards: Board[]; settings: DocumentSettings; options: ReadViewOptions; documentPath: string } {
  const story = makeBoard('Story "One"', [
    makeColumn('Ideas', [
      makeCard({
        id: 'c1',
        text: '# Opening\n\nThe *harbour* at dawn, with a [map](https://example.com/map?a=1&b=2) and a [trap](javascript:alert(1)).\n\n\n\n![[img/harbour.png|300x200]]\n\nA note.[^n1]\n\n[^n1]: Seen from the pier.',
        important: 2,
        dueDate: '2026-03-04',
        tags: ['act1', 'place'],
      }),
      makeCard({ id: 'c2', text: 'Math $a^2$ and ==marked== text.\n\n- [x] done\n- [ ] open\n\n| A | B |\n|---|---|\n| 1 | 2 |\n\n***\n\n> quoted\n> twice' }),
      makeCard({ id: 'c3', text: '```mermaid\ngraph TD; A-->B\n```\n\n![[./handout.pdf]]' }),
    ]),
    makeColumn('Script', [makeCard({ id: 'c4', text: 'INT. HARBOUR - DAY\n\nANNA\nWe sail at dawn.', syntax: 'fountain' }), makeCard({ id: 'c5', text: 'raw <b>as written</b>', syntax: 'raw' })]),
    makeColumn('Empty'),
    makeColumn('Archive', [makeCard({ text: 'archived' })], { isArchive: true }),
  ]);
  const notes = makeBoard("Notes & 'Asides'", [makeColumn('Research', [makeCard({ id: 'n1', text: 'Tides turn twice a day.[^t]\n\n[^t]: Almanac.', tags: ['fact'] })])]);
  const hidden = makeBoard('Hidden', [makeColumn('Secret', [makeCard({ text: 'never exported' })])]);
  hidden.settings.exportIncluded = false;
  const settings = createDefaultDocumentSettings();
  settings.dateTimeFormat = 'DD.MM.YYYY';
  return { boards: [story, notes, hidden], settings, options: { ...DEFAULT_READ_VIEW_OPTIONS } as ReadViewOptions, documentPath: '/home/writer/Novel.md' };
}
