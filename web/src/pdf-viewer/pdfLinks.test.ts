import { describe, expect, it, vi } from 'vitest';
import { guardPdfLinks, isOpenableLink } from './pdfLinks';

describe('links in a PDF', () => {
  it.each([
    ['https://example.org/a', true],
    ['http://example.org', true],
    ['mailto:ada@example.org', true],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['asset://localhost/x.pdf', false],
    ['#page=2', false],
    ['', false],
  ])('%s may be opened: %s', (href, openable) => expect(isOpenableLink(href)).toBe(openable));

  it('opens web links through the opener and never follows any link itself', () => {
    const layer = document.createElement('div');
    layer.innerHTML = '<a href="https://example.org/a"><span>web</span></a><a href="javascript:alert(1)">bad</a>';
    document.body.appendChild(layer);
    const open = vi.fn();
    const stop = guardPdfLinks(layer, open);
    const clicks = [...layer.querySelectorAll('span, a[href^="javascript"]')].map((target) => {
      const event = new MouseEvent('click', { bubbles: true, cancelable: true });
      target.dispatchEvent(event);
      return event.defaultPrevented;
    });
    expect(clicks).toEqual([true, true]);
    expect(open.mock.calls).toEqual([['https://example.org/a']]);
    stop();
    layer.remove();
  });
});
