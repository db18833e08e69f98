import { describe, expect, it, vi } from 'vitest';
import { fetchPdfRange, pdfSize, PdfLoadError } from './pdfPreview';

const url = 'asset://localhost/%2Fw%2Fnotes.pdf';
const bytes = (n: number, from = 0) => new Uint8Array(Array.from({ length: n }, (_, i) => (from + i) % 256));

function replies(...answers: Array<() => Response>) {
  return vi.fn(async () => answers.shift()!());
}

describe('PDF byte ranges', () => {
  it('asks for [begin, end) as an inclusive range and takes the part', async () => {
    const fetch = replies(() => new Response(bytes(4, 10), { status: 206 }));
    await expect(fetchPdfRange(url, 10, 14, fetch)).resolves.toEqual(bytes(4, 10));
    expect(fetch).toHaveBeenCalledWith(url, { headers: { Range: 'bytes=10-13' }, cache: 'no-store' });
  });

  it('cuts the range out of a whole-file answer', async () => {
    const fetch = replies(() => new Response(bytes(100), { status: 200 }));
    await expect(fetchPdfRange(url, 10, 14, fetch)).resolves.toEqual(bytes(4, 10));
  });

  it('waits out a busy protocol', async () => {
    const fetch = replies(() => new Response('busy', { status: 503 }), () => new Response(bytes(2), { status: 206 }));
    await expect(fetchPdfRange(url, 0, 2, fetch)).resolves.toEqual(bytes(2));
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('fails with the status of a refusal', async () => {
    const fetch = replies(() => new Response(null, { status: 404 }));
    await expect(fetchPdfRange(url, 0, 2, fetch)).rejects.toEqual(new PdfLoadError(404));
  });
});

describe('PDF size', () => {
  it.each([
    { name: 'served in ranges', status: 200, headers: <Record<string, string>>{ 'content-length': '5459', 'accept-ranges': 'bytes' }, size: { length: 5459, ranges: true } },
    { name: 'without ranges', status: 200, headers: <Record<string, string>>{ 'content-length': '5459' }, size: { length: 0, ranges: false } },
    { name: 'empty', status: 200, headers: <Record<string, string>>{ 'content-length': '0', 'accept-ranges': 'bytes' }, size: { length: 0, ranges: false } },
  ])('$name', async ({ status, headers, size }) => {
    const fetch = replies(() => new Response(null, { status, headers }));
    await expect(pdfSize(url, fetch)).resolves.toEqual(size);
    expect(fetch).toHaveBeenCalledWith(url, { method: 'HEAD', cache: 'no-store' });
  });

  it('fails with the status of a refusal, for the loader to judge', async () => {
    await expect(pdfSize(url, replies(() => new Response(null, { status: 503 })))).rejects.toEqual(new PdfLoadError(503));
  });
});
