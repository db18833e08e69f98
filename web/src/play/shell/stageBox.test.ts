import { afterEach, describe, expect, it } from 'vitest';
import { readEngine, engineInUse, readAspect, ENGINE_KEY, ASPECT_KEY } from './playPreferences';
import { clampStrip, narrowHeaderBelow, stageBox } from './stageBox';

afterEach(() => localStorage.clear());

describe('stage box', () => {
  it.each([
    ['9:16 in a landscape area: a tall centred stage with bars left and right', 1600, 900, '9:16', { left: 546.875, top: 0, width: 506.25, height: 900 }],
    ['16:9 in a tall area: bars above and below', 800, 900, '16:9', { left: 0, top: 225, width: 800, height: 450 }],
    ['free fills the area', 800, 600, 'free', { left: 0, top: 0, width: 800, height: 600 }],
  ] as const)('%s', (_name, w, h, aspect, box) => {
    expect(stageBox(w, h, aspect)).toEqual(box);
  });

  it('folds the header below 1250 px at a 16 px root font, scaled with it', () => {
    expect(narrowHeaderBelow(16)).toBe(1250);
    expect(narrowHeaderBelow(20)).toBe(1562.5);
  });

  it('keeps the strip inside the stage', () => {
    expect(clampStrip(900, -4, 200, 30, 800, 450)).toEqual({ x: 600, y: 0 });
  });
});

describe('play preferences', () => {
  it.each([
    ['tessmarch', 'renpy'],
    ['ink', 'ink'],
    ['renpy', 'renpy'],
    [null, 'renpy'],
  ])('stored engine %s reads as %s', (stored, engine) => {
    if (stored !== null) localStorage.setItem(ENGINE_KEY, stored);
    expect(readEngine()).toBe(engine);
  });

  it('lets the document engine win and reads an unknown aspect as 16:9', () => {
    expect(engineInUse('ink', 'renpy')).toBe('ink');
    expect(engineInUse(null, 'ink')).toBe('ink');
    localStorage.setItem(ASPECT_KEY, '5:4');
    expect(readAspect()).toBe('16:9');
  });
});
