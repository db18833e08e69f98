import { describe, expect, it } from 'vitest';
import { normalizePdfExportOptions } from '../pdfOptions';
import { MemoryStorage } from '../../test/memoryStorage';
import { payloadKey, readExportPreviewPayload, removePreviewPayload, storePreviewPayload } from './payloadStore';

const payload = (html: string) => ({ title: 'PDF Export Preview', filename: 'a.pdf', html, css: '', pdfOptions: normalizePdfExportOptions({}), exportDate: '2026-01-01' });
const open = (...labels: string[]) => async () => new Set(labels);

describe('the preview payload store', () => {
  it('gives up the payloads of closed windows at the quota and tries once more', async () => {
    // Room for two payloads and the index, not for three.
    const one = payloadKey('a').length + JSON.stringify(payload('x'.repeat(300))).length;
    const storage = new MemoryStorage(Math.floor(one * 2.5) + 200);
    expect(await storePreviewPayload('a', 'export-preview-main-1', payload('x'.repeat(300)), open(), storage)).toEqual({ ok: true });
    expect(await storePreviewPayload('b', 'export-preview-main-2', payload('y'.repeat(300)), open(), storage)).toEqual({ ok: true });
    // Window 1 is still open, window 2 was closed without its clean-up.
    const third = await storePreviewPayload('c', 'export-preview-main-3', payload('z'.repeat(300)), open('export-preview-main-1'), storage);
    expect(third).toEqual({ ok: true });
    expect(readExportPreviewPayload('a', storage)?.html).toBe('x'.repeat(300));
    expect(storage.getItem(payloadKey('b'))).toBeNull();
    expect(readExportPreviewPayload('c', storage)?.html).toBe('z'.repeat(300));
  });

  it('reports a payload that does not fit even then', async () => {
    const storage = new MemoryStorage(400);
    const outcome = await storePreviewPayload('a', 'w', payload('x'.repeat(500)), open(), storage);
    expect(outcome.ok).toBe(false);
    expect(storage.getItem(payloadKey('a'))).toBeNull();
  });

  it('reads nothing for a missing, removed or unreadable payload', async () => {
    const storage = new MemoryStorage(10_000);
    await storePreviewPayload('a', 'w', payload('<p>x</p>'), open(), storage);
    expect(readExportPreviewPayload(null, storage)).toBeNull();
    storage.setItem(payloadKey('bad'), '{not json');
    expect(readExportPreviewPayload('bad', storage)).toBeNull();
    removePreviewPayload('a', storage);
    expect(readExportPreviewPayload('a', storage)).toBeNull();
  });
});
