// The smallest forms of every record the Word export sends, as the interface's types take them;
// record-edges.json holds the same record for the backend's reader.
import type { DocxExportDocument } from '../../../bridge';

export const RECORD_EDGES = {
  title: '',
  date: null,
  pageSize: 'LETTER',
  template: 'Manuscript',
  boards: [
    {
      name: 'Edges',
      columns: [
        {
          name: 'Blocks',
          cards: [
            { meta: '', blocks: [] },
            {
              meta: null,
              blocks: [
                { type: 'heading', level: 0, runs: [] },
                { type: 'heading', level: 255, runs: [{ text: 'deepest' }] },
                { type: 'paragraph', runs: [{ text: '' }, { text: 'all', bold: true, italic: true, code: true, strike: true, link: 'https://example.org' }] },
                { type: 'listItem', ordered: false, level: 0, runs: [] },
                { type: 'listItem', ordered: true, level: 2, listId: 18446744073709, runs: [{ text: 'third' }] },
                { type: 'listItem', ordered: false, level: 1, listId: null, runs: [{ text: 'no id' }] },
                { type: 'code', text: '' },
                { type: 'quote', runs: [{ text: 'quoted' }] },
                { type: 'table', rows: [] },
                { type: 'table', rows: [{ cells: [] }, { header: true, cells: [[], [{ text: 'cell' }]] }] },
                { type: 'image' },
                { type: 'image', path: null, dataBase64: null, widthPx: null, heightPx: null, alt: null },
                { type: 'image', path: '/nowhere/picture.png', widthPx: 4294967295, heightPx: 1, alt: 'far' },
              ],
            },
          ],
        },
      ],
    },
  ],
} satisfies DocxExportDocument;
