import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_COUNT_STATS } from '../document/countStats';
import { initTranslations } from '../i18n';
import { CountInspectorContent } from './CountInspectorContent';
import type { CountInspectorPayload } from './inspectorPayload';
import { readInitialPayload } from './inspectorWindow';

initTranslations('en');

const payload = (documentCountMode = 'both' as const): CountInspectorPayload => ({
  documentName: 'novel.md',
  theme: 'light',
  textScale: 1,
  settings: { ...DEFAULT_COUNT_STATS, documentCountMode },
  documentStats: { words: 12345, chars: 67890 },
  overview: { boards: 2, columns: 5, countedCards: 7, averageWordsPerCard: 1763.57 },
});

function withWidth(width: number) {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width, height: 400, top: 0, left: 0, right: width, bottom: 400, x: 0, y: 0, toJSON: () => ({}) });
}

afterEach(() => vi.restoreAllMocks());

describe('the count inspector', () => {
  it('shows the statistics with digit grouping, one decimal and hints when wide', () => {
    withWidth(320);
    render(<CountInspectorContent payload={payload()} presentation="panel" onUpdate={() => undefined} />);
    expect(screen.getByText('Document Statistics')).toBeTruthy();
    expect(screen.getByText('novel.md')).toBeTruthy();
    expect(screen.getByText('Characters (incl. spaces)')).toBeTruthy();
    expect(screen.getByText('12,345')).toBeTruthy();
    expect(screen.getByText('1,763.6')).toBeTruthy();
    expect(screen.getByText('Counted cards and averages follow the active filter.')).toBeTruthy();
  });

  it('is compact below 240 pixels: short labels, no hints, no document name', () => {
    withWidth(200);
    render(<CountInspectorContent payload={payload()} presentation="panel" onUpdate={() => undefined} onClose={() => undefined} />);
    expect(screen.getByText('Chars')).toBeTruthy();
    expect(screen.queryByText('Characters (incl. spaces)')).toBeNull();
    expect(screen.queryByText('novel.md')).toBeNull();
    expect(screen.queryByText('Counted cards and averages follow the active filter.')).toBeNull();
    expect(screen.getByRole('button', { name: 'Close' })).toBeTruthy();
  });

  it.each([
    { name: 'turning characters off leaves words', start: 'both', box: 'Show character count', change: { documentCountMode: 'words' } },
    { name: 'turning words off leaves characters', start: 'both', box: 'Show word count', change: { documentCountMode: 'chars' } },
    { name: 'turning the last one off hides all', start: 'words', box: 'Show word count', change: { documentCountMode: 'off' } },
    { name: 'turning both on again', start: 'chars', box: 'Show word count', change: { documentCountMode: 'both' } },
    { name: 'instances', start: 'both', box: 'Include instances in counts', change: { includeInstances: true } },
  ] as const)('sends the change: $name', ({ start, box, change }) => {
    withWidth(320);
    const onUpdate = vi.fn();
    render(<CountInspectorContent payload={payload(start as 'both')} presentation="panel" onUpdate={onUpdate} />);
    fireEvent.click(screen.getByRole('checkbox', { name: box }));
    expect(onUpdate).toHaveBeenCalledWith(change);
  });

  it('says all statistics are hidden when the document mode is off', () => {
    withWidth(320);
    render(<CountInspectorContent payload={payload('off' as 'both')} presentation="panel" onUpdate={() => undefined} />);
    expect(screen.getByText('All statistics hidden')).toBeTruthy();
    expect(screen.queryByText('12,345')).toBeNull();
  });

  it.each([
    { name: 'no query', search: '', valid: false },
    { name: 'not JSON', search: '?initial=%7Bnope', valid: false },
    { name: 'a missing field', search: `?initial=${encodeURIComponent(JSON.stringify({ settings: {}, documentStats: {} }))}`, valid: false },
    { name: 'a complete payload', search: `?initial=${encodeURIComponent(JSON.stringify({ ...payload(), textScale: 'big' }))}`, valid: true },
  ])('reads its first payload from the query: $name', ({ search, valid }) => {
    const read = readInitialPayload(search);
    expect(read !== null).toBe(valid);
    if (read) expect(read.textScale).toBe(1);
  });
});
