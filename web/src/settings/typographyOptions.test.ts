import { describe, expect, it } from 'vitest';
import { fontOptions, quoteExample } from './typographyOptions';

describe('typography choices', () => {
  it('lists the built-in fonts, the installed ones, then stored families that are missing', () => {
    const options = fontOptions(['custom_serif'], ['system', 'custom_serif', 'custom_gone']);
    expect(options.map((o) => [o.id, o.missing])).toEqual([
      ['system', false],
      ['noto_sans', false],
      ['source_serif_4', false],
      ['atkinson_hyperlegible', false],
      ['courier_prime', false],
      ['custom_serif', false],
      ['custom_gone', true],
    ]);
  });

  it.each([
    { style: 'native', kind: 'double', example: '' },
    { style: 'straight', kind: 'double', example: '"Text"' },
    { style: 'english', kind: 'single', example: '‘word’' },
    { style: 'german', kind: 'double', example: '„Text“' },
    { style: 'chevrons', kind: 'double', example: '»Text«' },
    { style: 'french', kind: 'single', example: '‹word›' },
    { style: 'french_spaced', kind: 'double', example: '«\u00a0Text\u00a0»' },
  ] as const)('$style $kind quotes read $example', ({ style, kind, example }) => {
    expect(quoteExample(style, kind)).toBe(example);
  });
});
