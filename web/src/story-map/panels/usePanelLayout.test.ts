import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { defaultPreferences } from '../model/preferences';
import { act } from '@testing-library/react';
import { askForRoom, publishShownPanels } from './panelRoom';
import { usePanelLayout } from './usePanelLayout';

const initialWidth = window.innerWidth;
const NO_PANELS = { outline: false, inspector: false, library: false, reader: false, selections: false, cues: false };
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

  it.each([
    ['a wide window shows the linear view at its stored width', 1600, { reader: true, selections: true }, '520', [['reader', 520], ['selections', 280]]],
    ['a stored width out of range reads as the default', 1600, { reader: true, selections: true }, '-5', [['reader', 360], ['selections', 280]]],
    ['at 1,000 px the Sets pane has no room beside the linear view and the inspector', 1000, { reader: true, selections: true, inspector: true }, null, [['inspector', 288], ['reader', 360]]],
    ['below 900 px one pane is left', 800, { reader: true, selections: true }, null, [['reader', 360]]],
  ] as const)('%s', (_name, width, wanted, stored, expected) => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
    if (stored !== null) window.localStorage.setItem('tessmarch.storyMap.readerWidth', stored);
    const view = { ...defaultPreferences().view, ...NO_PANELS, ...wanted };
    const { result } = renderHook(() => usePanelLayout(view));
    expect([...result.current.entries()]).toEqual(expected);
  });

  it('switching a panel that is on but has no room gives it the room instead of switching it off', () => {
    const view = { ...defaultPreferences().view, ...NO_PANELS, inspector: true, library: true, reader: true };
    const { result } = renderHook(() => usePanelLayout(view, { width: 1000 }));
    expect([...result.current.keys()]).toEqual(['inspector', 'library']);
    publishShownPanels(result.current.keys());
    expect(askForRoom(view, null, 'library')).toBe(false);
    let asked = false;
    act(() => {
      asked = askForRoom(view, null, 'reader');
    });
    expect(asked).toBe(true);
    expect([...result.current.keys()]).toEqual(['inspector', 'reader']);
    // Off, full width or the canvas: an ordinary switch.
    expect(askForRoom({ ...view, cues: false }, null, 'cues')).toBe(false);
    expect(askForRoom(view, 'canvas', 'library')).toBe(false);
    expect(askForRoom(view, null, 'canvas')).toBe(false);
  });
});
