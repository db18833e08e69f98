import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { normalizePdfExportOptions } from '../pdfOptions';

const layout = vi.hoisted(() => ({ resolve: null as ((count: number) => void) | null, reject: null as ((e: unknown) => void) | null, runs: 0 }));
vi.mock('./paginate', () => ({
  CancelledPagination: class extends Error {},
  paginate: () => {
    layout.runs++;
    return {
      done: new Promise<number>((resolve, reject) => {
        layout.resolve = resolve;
        layout.reject = reject;
      }),
      cancel: () => undefined,
    };
  },
}));

const { ExportPreviewSurface } = await import('./ExportPreviewSurface');

const payload = (html = '<!doctype html><html><head><title>t</title></head><body class="template-clean-pdf footnotes-page"><main class="document"><p>x</p></main></body></html>') => ({
  title: 'PDF Export Preview',
  filename: 'export_Novel.pdf',
  html,
  css: '',
  pdfOptions: normalizePdfExportOptions({ page_size: 'letter' }),
  exportDate: '2026-12-16',
});

let fake: FakeBridge;
beforeEach(() => {
  initTranslations('en');
  fake = installFakeBridge();
  fake.answer('direct_pdf_save_supported', () => true);
  layout.runs = 0;
});
afterEach(() => fake.restore());

async function showPages(count: number) {
  await act(async () => layout.resolve?.(count));
}

describe('ExportPreviewSurface', () => {
  it('keeps Print and Save disabled while pages are prepared, then shows the page count', async () => {
    render(<ExportPreviewSurface payload={payload()} presentation="window" onClose={() => undefined} />);
    expect(await screen.findByText('Preparing pages...')).toBeInTheDocument();
    expect(await screen.findByRole('button', { name: 'Save PDF' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Print...' })).toBeDisabled();
    await showPages(3);
    expect(screen.getByRole('status')).toHaveTextContent('export_Novel.pdf · 3 pages');
    expect(screen.getByRole('button', { name: 'Print...' })).toBeEnabled();
  });

  it('saves through the dialog with the paper size and reports the saved file, never an export', async () => {
    fake.answer('dialog.save', () => '/out/Final.pdf');
    fake.answer('save_webview_pdf', () => null);
    render(<ExportPreviewSurface payload={payload()} presentation="window" onClose={() => undefined} />);
    await showPages(2);
    await userEvent.click(await screen.findByRole('button', { name: 'Save PDF' }));
    expect(await screen.findByText(/Saved Final\.pdf/)).toBeInTheDocument();
    expect(fake.callsTo('dialog.save')).toEqual([{ defaultPath: 'export_Novel.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] }]);
    expect(fake.callsTo('save_webview_pdf')).toEqual([{ path: '/out/Final.pdf', pageWidthMm: 215.9, pageHeightMm: 279.4 }]);
    expect(screen.queryByText(/Exported to/)).toBeNull();
  });

  it('says when the PDF could not be saved', async () => {
    fake.answer('dialog.save', () => '/out/Final.pdf');
    fake.fail('save_webview_pdf', 'Timed out waiting for the PDF to be written');
    render(<ExportPreviewSurface payload={payload()} presentation="window" onClose={() => undefined} />);
    await showPages(1);
    await userEvent.click(await screen.findByRole('button', { name: 'Save PDF' }));
    expect(await screen.findByText(/The PDF could not be saved\. Use Print as a fallback\./)).toBeInTheDocument();
  });

  it('falls back to the page print in a window and says so in a panel', async () => {
    fake.fail('print_window', 'no dialog');
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const { unmount } = render(<ExportPreviewSurface payload={payload()} presentation="window" onClose={() => undefined} />);
    await showPages(1);
    await userEvent.click(await screen.findByRole('button', { name: 'Print...' }));
    expect(print).toHaveBeenCalledTimes(1);
    expect(fake.callsTo('print_window')[0]).toMatchObject({ jobName: 'export_Novel.pdf' });
    unmount();
    render(<ExportPreviewSurface payload={payload()} presentation="surface" onClose={() => undefined} />);
    await showPages(1);
    await userEvent.click(await screen.findByRole('button', { name: 'Print...' }));
    expect(await screen.findByText(/The print dialog could not be opened on this device\./)).toBeInTheDocument();
    expect(print).toHaveBeenCalledTimes(1);
  });

  it('shows the layout failure and an empty page lays out nothing', async () => {
    render(<ExportPreviewSurface payload={payload()} presentation="window" onClose={() => undefined} />);
    await act(async () => layout.reject?.(new Error('boom')));
    expect(screen.getByRole('alert')).toHaveTextContent('The preview could not prepare the pages.');
    const runs = layout.runs;
    render(<ExportPreviewSurface payload={payload('<html><body></body></html>')} presentation="window" onClose={() => undefined} />);
    expect(layout.runs).toBe(runs);
    expect(screen.getAllByRole('button', { name: 'Print...' }).at(-1)).toBeDisabled();
  });
});
