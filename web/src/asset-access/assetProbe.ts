// Why an `asset` URL failed to load. An <img> or a PDF reader only learns that a load failed;
// a HEAD request tells a busy protocol (503, 504: try again shortly) from a file that is not
// there or not granted.

export type AssetProbe =
  | { kind: 'busy'; retryAfterMs: number }
  | { kind: 'served' }
  | { kind: 'refused'; status: number }
  | { kind: 'unreachable' };

export const DEFAULT_RETRY_AFTER_MS = 1000;
const MAX_RETRY_AFTER_MS = 10_000;

/** `retry-after` in whole seconds, kept within reason; the protocol's own value is 1. */
export function retryAfterMs(header: string | null): number {
  if (header === null || !/^\s*\d+\s*$/.test(header)) return DEFAULT_RETRY_AFTER_MS;
  return Math.min(Math.max(Number(header) * 1000, 250), MAX_RETRY_AFTER_MS);
}

export async function probeAssetUrl(url: string, fetchImpl: typeof fetch = fetch): Promise<AssetProbe> {
  let response: Response;
  try {
    response = await fetchImpl(url, { method: 'HEAD', cache: 'no-store' });
  } catch {
    return { kind: 'unreachable' };
  }
  if (response.status === 503 || response.status === 504) {
    return { kind: 'busy', retryAfterMs: retryAfterMs(response.headers.get('retry-after')) };
  }
  if (response.ok) return { kind: 'served' };
  return { kind: 'refused', status: response.status };
}
