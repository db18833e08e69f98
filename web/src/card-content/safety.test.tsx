import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { fakeServices, renderCard } from './testing';
import { classifyUrl, filterUrl } from './urlFilter';
import { sanitizeSvg } from './sanitize';

const HOSTILE = [
  '<script>window.__pwned = 1</script>',
  '<img src="x" onerror="window.__pwned = 1">',
  '[click](javascript:window.__pwned=1)',
  '[data](data:text/html,<script>1</script>) [file](file:///etc/passwd) [mail](mailto:a@b.c)',
  '<a href="javascript:alert(1)" onclick="alert(1)">raw link</a>',
  '![x](javascript:alert(1))',
].join('\n\n');

function assertInert(root: Element) {
  expect(root.querySelector('script, iframe, object, embed, form')).toBeNull();
  for (const element of root.querySelectorAll('*')) {
    for (const attribute of element.attributes) {
      expect(attribute.name, element.outerHTML).not.toMatch(/^on/i);
      expect(attribute.value.replace(/\s/g, '').toLowerCase(), element.outerHTML).not.toMatch(/^(javascript|data|file|mailto):/);
    }
  }
}

describe('rendering a hostile card', () => {
  it.each(['markdown', 'fountain'] as const)('%s content is inert', (syntax) => {
    const { root } = renderCard(`Title: Test\n\nINT. ROOM - DAY\n\n${HOSTILE}`, { syntax });
    assertInert(root);
    expect((window as { __pwned?: number }).__pwned).toBeUndefined();
  });

  it('shows a removed link as its text without a target', () => {
    const { root } = renderCard('[click](javascript:alert(1)) and [f](file:///x)');
    expect(root.querySelector('a')).toBeNull();
    expect(root.textContent).toBe('click and f');
  });

  it('sanitises diagram SVG', () => {
    const svg = sanitizeSvg('<svg><script>1</script><a href="javascript:x"><text onclick="x">t</text></a><foreignObject><div onmouseover="x">l</div></foreignObject></svg>');
    const host = document.createElement('div');
    host.innerHTML = svg;
    assertInert(host);
    expect(host.textContent).toContain('t');
  });
});

describe('the URL filter', () => {
  it.each([
    { url: 'https://example.org/a?b#c', kind: 'external' },
    { url: 'http://example.org', kind: 'external' },
    { url: 'HTTPS://example.org', kind: null },
    { url: 'javascript:alert(1)', kind: null },
    { url: ' javascript:alert(1)', kind: null },
    { url: 'file:///etc/passwd', kind: null },
    { url: 'data:text/html,x', kind: null },
    { url: 'mailto:a@b.c', kind: null },
    { url: 'relative/page.html', kind: null },
    { url: '#plan', kind: 'anchor' },
    { url: '#a_b.c:d-e', kind: 'anchor' },
    { url: '#^mk-abc', kind: 'internal' },
    { url: 'Other%20Doc.md#^mk-abc', kind: 'internal' },
    { url: '/abs/doc.md#^mk-abc', kind: null },
    { url: '#-bad', kind: null },
  ])('$url', ({ url, kind }) => {
    expect(classifyUrl(url)).toBe(kind);
    expect(filterUrl(url) === undefined).toBe(kind === null);
  });
});

describe('following links', () => {
  it('opens web links through the backend and never navigates', () => {
    const services = fakeServices();
    renderCard('[site](https://example.org)', {}, services);
    const link = screen.getByRole('link', { name: 'site' });
    const notPrevented = fireEvent.click(link);
    expect(notPrevented).toBe(false);
    expect(services.openExternalUrl).toHaveBeenCalledWith('https://example.org');
  });

  it('hands internal links to the caller', () => {
    const seen: string[] = [];
    renderCard('[card](#^mk-42)', { onInternalLink: (target) => seen.push(target) });
    fireEvent.click(screen.getByRole('link', { name: 'card' }));
    expect(seen).toEqual(['#^mk-42']);
  });

  it('scrolls an anchor to its heading inside the card, opening its folds', () => {
    const { root } = renderCard('## Plan {#plan}\n\n[go](#plan)');
    const heading = root.querySelector('#plan') as HTMLElement;
    const details = document.createElement('details');
    heading.parentElement!.insertBefore(details, heading);
    details.appendChild(heading);
    fireEvent.click(screen.getByRole('link', { name: 'go' }));
    expect(details.open).toBe(true);
    expect(document.activeElement).toBe(heading);
    expect(heading.classList.contains('kanban-anchor-highlight')).toBe(true);
  });
});
