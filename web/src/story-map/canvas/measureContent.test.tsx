import { afterEach, describe, expect, it, vi } from 'vitest';
import { measureCardHeights } from './measureContent';

afterEach(() => vi.restoreAllMocks());

describe('measuring card content off screen', () => {
  it('renders each card at the target width and adds its header, leaving nothing behind', async () => {
    const widths: string[] = [];
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      widths.push(this.style.width);
      return { height: 10 * (this.textContent?.length ?? 0) } as DOMRect;
    });
    const outcome = await measureCardHeights(
      [
        { id: 'a', text: 'Storm', syntax: 'markdown', header: 48 },
        { id: 'b', text: 'Rain', syntax: 'raw', header: 0 },
      ],
      420,
    );
    expect(outcome).toEqual({ ok: true, heights: new Map([['a', 98], ['b', 40]]) });
    expect(new Set(widths)).toEqual(new Set(['420px']));
    expect(document.querySelector('[data-measure]')).toBeNull();
  });

  it('reports loading when a picture does not arrive in time', async () => {
    vi.spyOn(HTMLImageElement.prototype, 'complete', 'get').mockReturnValue(false);
    const outcome = await measureCardHeights([{ id: 'p', text: '![](https://example.invalid/a.png)\n\n<img src="x.png">', syntax: 'markdown', header: 48 }], 290, 20);
    expect(outcome).toEqual({ ok: false, error: 'contentFitLoading' });
  });
});
