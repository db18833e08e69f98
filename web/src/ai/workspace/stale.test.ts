import { describe, expect, it } from 'vitest';
import { initialDocumentSettings } from '../../document-state/deviceStorage';
import { isStale } from './stale';

const settings = initialDocumentSettings();
const boards: never[] = [];
const handle = { kind: 'path' as const, path: '/a.md' };
const base = { boards, documentHandle: handle, settings };

describe('a stale request', () => {
  it.each([
    { name: 'nothing changed', live: base, stale: false },
    { name: 'the boards were edited', live: { ...base, boards: [] as never[] }, stale: true },
    { name: 'another document', live: { ...base, documentHandle: { kind: 'path' as const, path: '/a.md' } }, stale: true },
    { name: 'a prompt was saved', live: { ...base, settings: { ...settings, ai: { ...settings.ai, operations: [{ id: 'p', label: 'P', instruction: 'x', outputMode: 'answer' as const }] } } }, stale: false },
    { name: 'the style guide changed', live: { ...base, settings: { ...settings, ai: { ...settings.ai, styleGuide: 'Terse.' } } }, stale: true },
    { name: 'the temperature changed', live: { ...base, settings: { ...settings, ai: { ...settings.ai, temperature: 0.1 } } }, stale: true },
    { name: 'another setting changed', live: { ...base, settings: { ...settings, playMode: { ...settings.playMode } } }, stale: true },
  ])('$name: stale $stale', ({ live, stale }) => {
    expect(isStale(base, live)).toBe(stale);
  });
});
