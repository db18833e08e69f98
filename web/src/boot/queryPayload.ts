// Values in a window's query travel as Base64 of UTF-8 JSON, so any JSON survives the URL.

const SLICE = 32768;

export function encodeQueryPayload(value: unknown): string {
  const bytes = new TextEncoder().encode(JSON.stringify(value));
  // Build the binary string in slices: one huge apply() would overflow the call stack.
  let binary = '';
  for (let i = 0; i < bytes.length; i += SLICE)
    binary += String.fromCharCode(...bytes.subarray(i, i + SLICE));
  return btoa(binary);
}

function decodeBase64Json(text: string): unknown {
  const binary = atob(text);
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
}

// Nothing when the value is not Base64, not UTF-8 or not JSON.
export function decodeQueryPayloadValue(raw: string | null | undefined): unknown {
  if (raw === null || raw === undefined || raw === '') return undefined;
  const candidates = [raw];
  // A '+' read back from a query string turns into a blank.
  if (raw.includes(' ')) candidates.push(raw.replace(/ /g, '+'));
  // The value may still be URL-encoded once more.
  if (raw.includes('%')) {
    try {
      candidates.push(decodeURIComponent(raw));
    } catch {
      // Not URL-encoded after all.
    }
  }
  for (const candidate of candidates) {
    try {
      return decodeBase64Json(candidate);
    } catch {
      // Try the next reading.
    }
  }
  return undefined;
}

export function decodeQueryPayload(name: string, search: string = currentSearch()): unknown {
  return decodeQueryPayloadValue(new URLSearchParams(search).get(name));
}

function currentSearch(): string {
  return typeof location !== 'undefined' ? location.search : '';
}
