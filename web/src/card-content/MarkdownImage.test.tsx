import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { markdownImageName } from './MarkdownImage';
import { fakeServices, renderCard } from './testing';

describe('Markdown images', () => {
  it.each([
    { alt: 'Cover', url: 'https://x.org/a/b.png', name: 'Cover' },
    { alt: '', url: 'https://x.org/a/my%20pic.png?x=1', name: 'my pic.png' },
    { alt: '', url: 'https://x.org/', name: 'x.org' },
    { alt: '', url: 'pics/local.png', name: 'local.png' },
    { alt: ' ', url: '', name: 'Markdown image' },
  ])('names $url', ({ alt, url, name }) => expect(markdownImageName(alt, url, 'Markdown image')).toBe(name));

  it('shows an image with another URL as a chip with its name', () => {
    const { root } = renderCard('![](file:///etc/a.png) ![](pics/b.png)');
    expect(root.querySelector('img')).toBeNull();
    expect([...root.querySelectorAll('.kanban-media-chip')].map((c) => c.textContent)).toEqual(['a.png', 'b.png']);
  });

  it('shows web images only when images are on', () => {
    const { root } = renderCard('![pic](https://x.org/p.png)', { showImages: false });
    expect(root.querySelector('img')).toBeNull();
    expect(root.textContent).toBe('pic');
  });

  it('prefers the cached copy, then the web address, then a chip', async () => {
    const cacheRemoteImage = vi.fn(async () => 'asset://localhost/cached.png');
    const handle = { kind: 'path' as const, path: '/w/n.md' };
    renderCard('![pic](https://x.org/p.png)', { handle, boardName: 'B' }, fakeServices({ cacheRemoteImage }));
    await waitFor(() => expect(screen.getByRole('img', { name: 'pic' })).toHaveAttribute('src', 'asset://localhost/cached.png'));
    expect(cacheRemoteImage).toHaveBeenCalledWith({ handle, boardName: 'B', url: 'https://x.org/p.png' });
    fireEvent.error(screen.getByRole('img', { name: 'pic' }));
    expect(screen.getByRole('img', { name: 'pic' })).toHaveAttribute('src', 'https://x.org/p.png');
    fireEvent.error(screen.getByRole('img', { name: 'pic' }));
    expect(screen.queryByRole('img')).toBeNull();
    expect(screen.getByText('pic')).toHaveClass('kanban-media-chip');
  });

  it('shows the copy that arrives after the web address failed', async () => {
    let answer!: (src: string | null) => void;
    const cacheRemoteImage = vi.fn(() => new Promise<string | null>((resolve) => (answer = resolve)));
    renderCard('![pic](https://x.org/p.png)', { handle: { kind: 'path', path: '/w/n.md' } }, fakeServices({ cacheRemoteImage }));
    fireEvent.error(screen.getByRole('img', { name: 'pic' }));
    expect(screen.queryByRole('img')).toBeNull();
    answer('asset://localhost/cached.png');
    await waitFor(() => expect(screen.getByRole('img', { name: 'pic' })).toHaveAttribute('src', 'asset://localhost/cached.png'));
  });

  it('turns images into chips that open the lightbox on compact faces', () => {
    renderCard('![pic](https://x.org/p.png)', { compact: true });
    fireEvent.click(screen.getByRole('button', { name: 'pic' }));
    expect(screen.getByRole('dialog', { name: 'Image' })).toBeInTheDocument();
  });
});
