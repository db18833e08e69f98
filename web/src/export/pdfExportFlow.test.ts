import { describe, expect, it } from 'vitest';
import { initialDocumentWindowState } from '../document-state/state';
import { makeBoard, makeCard, makeColumn } from '../document/testCards';
import { twoBoardFixture } from './builders/testFixture';
import { exportBoards } from './documentExports';
import { buildPdfExportPayload, exportBaseName, openPdfExportPreview } from './pdfExportFlow';

function state(path: string | null) {
  const f = twoBoardFixture();
  const s = { ...initialDocumentWindowState(), boards: f.boards, settings: f.settings, documentHandle: path ? { kind: 'path' as const, path } : null };
  s.readView = { ...s.readView, boardOptions: f.options };
  return s;
}

describe('the PDF export', () => {
  it.each([
    { path: '/w/Novel.MD', expected: 'Novel' },
    { path: '/w/notes.txt', expected: 'notes.txt' },
    { path: null, expected: 'export' },
  ])('base name of $path', ({ path, expected }) => expect(exportBaseName(path)).toBe(expected));

  it('hands the preview its page, stylesheet and file name', async () => {
    const payload = await buildPdfExportPayload(state('/w/Novel.md'), async () => ({ ok: false, error: 'no' }), new Date('2026-12-16T10:00:00Z'));
    expect(payload.title).toBe('PDF Export Preview');
    expect(payload.filename).toBe('export_Novel.pdf');
    expect(payload.exportDate).toBe('2026-12-16');
    expect(payload.html).toContain('<link rel="stylesheet" href="export_Novel.pdf.css">');
    expect(payload.html).toContain('src="asset://localhost/');
    expect(payload.css).toContain('size: A4;');
  });

  it('presents the export preview and writes nothing', async () => {
    const requests: unknown[] = [];
    await openPdfExportPreview(state(null), (r) => requests.push(r));
    expect(requests).toHaveLength(1);
    expect(requests[0]).toMatchObject({ kind: 'exportPreview', payload: { filename: 'export_export.pdf' } });
  });

  it('lays out the boards of included documents in their place', async () => {
    const s = state('/w/Novel.md');
    s.boards = [makeBoard('Root', [makeColumn('Start', [makeCard({ text: 'x', tags: ['::#include/"part.md"'] })])])];
    const part = [makeBoard('Part', [makeColumn('Middle', [makeCard({ text: 'Included card.' })])])];
    const read = async (path: string) => (path === '/w/part.md' ? part : []);
    const payload = await buildPdfExportPayload(s, async () => ({ ok: false, error: 'no' }), new Date(), (st) => exportBoards(st, read));
    expect(payload.html).toContain('data-board-title="Part"');
    expect(payload.html).toContain('Included card.');
    expect(payload.html).not.toContain('include/');
  });

  it('refuses to open the preview when an include cannot be resolved', async () => {
    const s = state(null);
    s.boards = [makeBoard('Root', [makeColumn('Start', [makeCard({ text: 'x', tags: ['::#include/"part.md"'] })])])];
    const requests: unknown[] = [];
    await expect(openPdfExportPreview(s, (r) => requests.push(r), (st) => exportBoards(st, async () => []))).rejects.toThrow();
    expect(requests).toEqual([]);
  });
});
