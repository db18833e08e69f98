import { describe, expect, it } from 'vitest';
import { diagramBytes, prepareSvg } from './diagramExport';

const parse = (markup: string) => new DOMParser().parseFromString(markup, 'image/svg+xml').documentElement;

describe('preparing a diagram for export', () => {
  it('pads the drawing by 16 units over a background of the given colour', () => {
    const prepared = prepareSvg('<svg xmlns="http://www.w3.org/2000/svg" viewBox="10 20 400 300"><g id="drawing"/></svg>', '#0f172a');
    expect([prepared.width, prepared.height]).toEqual([432, 332]);
    const svg = parse(prepared.markup);
    expect(svg.getAttribute('viewBox')).toBe('-6 4 432 332');
    expect([svg.getAttribute('width'), svg.getAttribute('height')]).toEqual(['432', '332']);
    const first = svg.firstElementChild!;
    expect(first.localName).toBe('rect');
    expect([first.getAttribute('x'), first.getAttribute('y'), first.getAttribute('width'), first.getAttribute('fill')]).toEqual(['-6', '4', '432', '#0f172a']);
    expect(first.nextElementSibling?.id).toBe('drawing');
  });

  it('saves no script or event attribute', async () => {
    const hostile = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" onload="alert(1)"><script>alert(2)</script><a href="javascript:alert(3)"><rect onclick="alert(4)" width="5" height="5"/></a></svg>';
    const text = new TextDecoder().decode(await diagramBytes('svg', hostile, '#fff', 'x'));
    expect(text).toMatch(/^<svg/);
    expect(text).not.toMatch(/script|onload|onclick|javascript/i);
  });

  it.each([
    ['<div>no drawing</div>', 'The diagram has no SVG.'],
    ['<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>', 'The diagram has invalid dimensions.'],
    ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 -4 10"/>', 'The diagram has invalid dimensions.'],
    ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 NaN 10"/>', 'The diagram has invalid dimensions.'],
  ])('refuses %s', (markup, message) => expect(() => prepareSvg(markup, '#fff')).toThrow(message));
});
