import { describe, expect, it } from 'vitest';
import { decodeQueryPayload, decodeQueryPayloadValue, encodeQueryPayload } from './queryPayload';

describe('query payloads', () => {
  it.each([
    { name: 'non-ASCII text', value: { path: '/Users/jö/Ünïcødé 🎭.md' } },
    { name: 'larger than one slice', value: { text: 'ä'.repeat(40000) } },
    { name: 'a bare number', value: 42 },
  ])('round-trips $name through a query string', ({ value }) => {
    const query = new URLSearchParams({ payload: encodeQueryPayload(value) }).toString();
    expect(decodeQueryPayload('payload', `?${query}`)).toEqual(value);
  });

  it.each([
    { name: 'absent', raw: null },
    { name: 'empty', raw: '' },
    { name: 'not Base64', raw: '***' },
    { name: 'Base64 of invalid UTF-8', raw: btoa('\xff\xfe') },
    { name: 'Base64 of non-JSON text', raw: btoa('not json') },
  ])('treats $name as absent', ({ raw }) => {
    expect(decodeQueryPayloadValue(raw)).toBeUndefined();
  });

  it('reads a value whose plus signs came back as blanks', () => {
    // '>>>' encodes with a '+' in it.
    const encoded = encodeQueryPayload('>>>');
    expect(encoded).toContain('+');
    expect(decodeQueryPayload('p', `?p=${encoded}`)).toBe('>>>');
  });

  it('reads a value that is URL-encoded once more', () => {
    const encoded = encodeQueryPayload({ a: '>>>?' });
    const twice = encodeURIComponent(encodeURIComponent(encoded));
    expect(decodeQueryPayload('p', `?p=${twice}`)).toEqual({ a: '>>>?' });
  });
});
