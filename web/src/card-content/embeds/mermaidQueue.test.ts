import { beforeEach, describe, expect, it, vi } from 'vitest';

const render = vi.fn();
vi.mock('mermaid', () => ({
  default: { initialize: vi.fn(), parse: vi.fn(async () => true), render: (id: string, code: string) => render(id, code) },
}));

const { renderMermaidDiagram, statedSize } = await import('./mermaidRender');

describe('the Mermaid render queue', () => {
  beforeEach(() => render.mockReset());

  it('keeps going after a failing diagram and answers each in order', async () => {
    const order: string[] = [];
    render.mockImplementation(async (id: string, code: string) => {
      order.push(code);
      if (code === 'bad') throw new Error('Parse error on line 1');
      if (code === 'silent') throw {};
      return { svg: `<svg id="${id}" viewBox="0 0 40 30"><g/></svg>` };
    });
    const results = await Promise.all(['good-1', 'bad', 'silent', 'good-2'].map((code) => renderMermaidDiagram(code, 'light')));
    expect(order).toEqual(['good-1', 'bad', 'silent', 'good-2']);
    expect(results.map((r) => r.ok)).toEqual([true, false, false, true]);
    expect(results[1]).toEqual({ ok: false, error: 'Parse error on line 1' });
    expect(results[2]).toEqual({ ok: false, error: 'Unknown Mermaid error' });
    const first = results[0] as { svg: string; dimensions: unknown };
    expect(first.svg).toMatch(/^<svg[^>]*id="kanban-mermaid-\d+"/);
    expect(first.dimensions).toEqual({ width: 40, height: 30 });
  });

  it('renders the same code in the same theme once, and again for another theme', async () => {
    render.mockResolvedValue({ svg: '<svg viewBox="0 0 10 10"></svg>' });
    const a = await renderMermaidDiagram('graph TD; A-->B', 'dark');
    const b = await renderMermaidDiagram('graph TD; A-->B', 'dark');
    expect(b).toBe(a);
    expect(render).toHaveBeenCalledTimes(1);
    await renderMermaidDiagram('graph TD; A-->B', 'light');
    expect(render).toHaveBeenCalledTimes(2);
  });
});

describe('the stated size of a drawing', () => {
  const svg = (attrs: string) => new DOMParser().parseFromString(`<svg xmlns="http://www.w3.org/2000/svg" ${attrs}/>`, 'image/svg+xml').documentElement;
  it.each([
    ['viewBox="5 5 120 80" width="10" height="10"', { width: 120, height: 80 }],
    ['viewBox="0,0,120,80"', { width: 120, height: 80 }],
    ['viewBox="0 0 0 80" width="300" height="200"', { width: 300, height: 200 }],
    ['viewBox="0 0 nope 1" width="300px" height="200px"', { width: 300, height: 200 }],
    ['width="100%"', { width: 800, height: 600 }],
    ['', { width: 800, height: 600 }],
  ])('%s', (attrs, size) => expect(statedSize(svg(attrs))).toEqual(size));
});
