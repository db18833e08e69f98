import { describe, expect, it } from 'vitest';
import { hexToOklch, oklchToHex } from './oklch';

describe('OKLCH', () => {
  it('reads pure red at its well-known coordinates', () => {
    const red = hexToOklch('#FF0000')!;
    expect(red.l).toBeCloseTo(0.628, 3);
    expect(red.c).toBeCloseTo(0.2577, 3);
    expect(red.h).toBeCloseTo(29.23, 1);
  });

  it.each(['#f5efe0', '#18202a', '#0f0', '#00ff00aa', ' #FFAA00 ', '#7f7f7f', '#ffffff', '#000000'])(
    '%s comes back as the same colour',
    (hex) => {
      const expected = hex.trim().toLowerCase();
      const long = expected.length === 4 ? '#' + [...expected.slice(1)].map((ch) => ch + ch).join('') : expected.slice(0, 7);
      expect(oklchToHex(hexToOklch(hex)!)).toBe(long);
    },
  );

  it('gives greys hue zero', () => {
    expect(hexToOklch('#7f7f7f')!.h).toBe(0);
  });

  it.each(['red', '#12345', 'rgb(0,0,0)', '', '#gggggg'])('refuses %s', (value) => {
    expect(hexToOklch(value)).toBeNull();
  });

  it('clamps lightness and brings an out-of-gamut chroma into sRGB', () => {
    expect(oklchToHex({ l: 1.2, c: 0.1, h: 200 })).toBe('#ffffff');
    expect(oklchToHex({ l: -1, c: 0.1, h: 0 })).toBe('#000000');
    const vivid = hexToOklch(oklchToHex({ l: 0.7, c: 0.9, h: 145 }))!;
    expect(vivid.l).toBeCloseTo(0.7, 1);
    expect(Math.abs(vivid.h - 145)).toBeLessThan(3);
    expect(vivid.c).toBeLessThan(0.4);
  });
});
