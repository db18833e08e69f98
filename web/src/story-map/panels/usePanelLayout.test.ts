import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { defaultPreferences } from '../model/preferences';
import { usePanelLayout } from './usePanelLayout';

const initialWidth = window.innerWidth;
afterEach(() => {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: initialWidth });
  window.localStorage.clear();
});

describe('the story panels in a narrow window', () => {
  it('gives the panel switched on last its place at 1,000 px, with the next that fits', () => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1000 });
    window.localStorage.setItem('tessmarch.inspector.width', '9999');
    const base = defaultPreferences().view;
    const { result, rerender } = renderHook(({ view }) => usePanelLayout(view), { initialProps: { view: { ...base, reader: true, inspector: true, library: false } } });
    expect([...result.current.keys()]).toEqual(['inspector', 'reader']);
    expect(result.current.get('inspector')).toBe(288);
    rerender({ view: { ...base, reader: true, inspector: true, library: true } });
    expect([...result.current.keys()].sort()).toEqual(['inspector', 'library']);
  });
});
