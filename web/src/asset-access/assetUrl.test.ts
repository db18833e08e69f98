import { describe, expect, it } from 'vitest';
import { assetReferenceUrl, assetSourceUrl, withAssetRevision } from './assetUrl';

describe('asset URLs', () => {
  it.each([
    { name: 'whole path as one segment', path: '/Users/ann/a.png', revision: undefined, url: 'asset://localhost/%2FUsers%2Fann%2Fa.png' },
    { name: 'blanks, umlauts and marks encoded', path: '/w/my maps/Grüße?#.png', revision: undefined, url: 'asset://localhost/%2Fw%2Fmy%20maps%2FGr%C3%BC%C3%9Fe%3F%23.png' },
    { name: 'revision appended as a query', path: '/w/a.png', revision: '1000-1700000000000', url: 'asset://localhost/%2Fw%2Fa.png?v=1000-1700000000000' },
    { name: 'revision encoded as a component', path: '/w/a.png', revision: 'a b&c', url: 'asset://localhost/%2Fw%2Fa.png?v=a%20b%26c' },
  ])('$name', ({ path, revision, url }) => {
    expect(assetSourceUrl(path, revision)).toBe(url);
  });

  it('adds to an existing query with "&"', () => {
    expect(withAssetRevision('asset://localhost/%2Fa.png?x=1', '5-0')).toBe('asset://localhost/%2Fa.png?x=1&v=5-0');
  });

  it.each([
    { name: 'board-relative', reference: 'city.png', url: 'asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fboards%2Fboard-act-one%2Fcity.png?v=9-1' },
    { name: 'document-relative', reference: './maps/city.png', url: 'asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fmaps%2Fcity.png?v=9-1' },
    { name: 'backslashes read as slashes', reference: '.\\maps\\city.png', url: 'asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fmaps%2Fcity.png?v=9-1' },
    { name: 'climbing out names nothing', reference: '../x.png', url: null },
    { name: 'empty names nothing', reference: '', url: null },
  ])('a card reference, $name', ({ reference, url }) => {
    expect(assetReferenceUrl('/w/Novel.md', 'Act One', reference, '9-1')).toBe(url);
  });

  it('names nothing without a document path', () => {
    expect(assetReferenceUrl('', 'B', 'a.png')).toBeNull();
  });
});
