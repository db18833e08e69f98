import { describe, expect, it } from 'vitest';
import { contentFontStack, fontStyle, interfaceFontStack } from './fonts';

describe('font stacks', () => {
  it.each([
    { family: 'system', stack: 'var(--font-sans), system-ui, -apple-system, sans-serif' },
    { family: 'noto_sans', stack: '"Noto Sans", var(--font-sans), system-ui, -apple-system, sans-serif' },
    { family: 'atkinson_hyperlegible', stack: '"Atkinson Hyperlegible", var(--font-sans), system-ui, -apple-system, sans-serif' },
    { family: 'custom_garamond', stack: '"Vantre Custom custom_garamond", var(--font-sans), system-ui, -apple-system, sans-serif' },
    { family: 'source_serif_4', stack: '"Source Serif 4", Georgia, "Times New Roman", serif' },
    { family: 'courier_prime', stack: '"Courier Prime", "Courier New", Courier, monospace' },
  ])('cards in $family', ({ family, stack }) => {
    expect(contentFontStack(family)).toBe(stack);
  });

  it('Fountain cards take the screenplay face whatever the family', () => {
    expect(fontStyle({ fontFamily: 'source_serif_4', fontScale: 1.2 }, true)).toEqual({
      fontFamily: '"Courier Prime", "Courier New", Courier, monospace',
      fontSize: '1.2em',
    });
  });

  it('the interface stack starts from Inter', () => {
    expect(interfaceFontStack('system')).toBe('"Inter", system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif');
    expect(interfaceFontStack('noto_sans')).toBe('"Noto Sans", "Inter", system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif');
  });
});
