import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeAudioClient } from '../../test/fakeAudio';
import { fakeServices, renderCard } from '../testing';

const doc = { documentPath: '/w/novel.md', boardName: 'Act One' };

describe('raw and screenplay cards', () => {
  it('shows raw text literally', () => {
    const { root } = renderCard('**x**\n  y', { syntax: 'raw' });
    expect(root.querySelector('strong')).toBeNull();
    expect(root.textContent).toBe('**x**\n  y');
  });

  it('renders Fountain into a compact screenplay block', () => {
    const { root } = renderCard('INT. HOUSE - DAY\n\nBOB\nHello.', { syntax: 'fountain', compact: true });
    const block = root.querySelector('.kanban-fountain.kanban-fountain-compact')!;
    expect(block.textContent).toContain('Hello.');
  });
});

describe('diagram embeds', () => {
  const code = '```mermaid\ngraph TD\n```';
  it('renders nothing when off', () => {
    const { root } = renderCard(code, { mermaidDisplay: 'off' });
    expect(root.textContent).toBe('');
  });

  it('shows a chip that opens the viewer', () => {
    const services = fakeServices();
    renderCard(code, { mermaidDisplay: 'badge', themeVariant: 'dark' }, services);
    fireEvent.click(screen.getByRole('button', { name: 'Mermaid' }));
    expect(services.presentSurface).toHaveBeenCalledWith({ kind: 'mermaid', payload: { code: 'graph TD', themeVariant: 'dark' } });
  });

  it('renders the diagram, or its error in place', async () => {
    const { root } = renderCard(`${code}\n\n\`\`\`mermaid\nbad\n\`\`\``, { mermaidDisplay: 'embed' });
    expect(screen.getAllByText('Rendering Mermaid diagram...')).toHaveLength(2);
    await screen.findByText('Parse error on line 1');
    await waitFor(() => expect(root.querySelector('.kanban-mermaid-svg svg')).not.toBeNull());
  });

  it('shows a plot chip that opens the plot viewer', () => {
    const services = fakeServices();
    renderCard('```plot\ny = x\n```', { plotDisplay: 'badge' }, services);
    fireEvent.click(screen.getByRole('button', { name: 'Plot' }));
    expect(services.presentSurface).toHaveBeenCalledWith({ kind: 'plot', payload: { code: 'y = x', themeVariant: 'light' } });
  });
});

describe('media embeds', () => {
  it('shows images from the board asset folder through the window asset loader', async () => {
    renderCard('![[city.png]]', doc);
    const image = await screen.findByRole('img', { name: 'city.png' });
    expect(image.getAttribute('src')).toBe('asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fboards%2Fboard-act-one%2Fcity.png');
  });

  it('loads an image through the asset loader and opens the lightbox', async () => {
    const loadAsset = vi.fn(async () => ({ status: 'ready' as const, src: 'asset://localhost/x', filePath: '/w/x.png' }));
    renderCard('![[city.png|300]]', doc, fakeServices({ loadAsset }));
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    const image = await screen.findByRole('img', { name: 'city.png' });
    expect(loadAsset).toHaveBeenCalledWith({ handle: null, documentPath: '/w/novel.md', assetPath: 'city.png', boardName: 'Act One' });
    expect(image.style.width).toBe('300px');
    fireEvent.click(image);
    expect(screen.getByRole('dialog', { name: 'Image' })).toBeInTheDocument();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hides image embeds when images are off', () => {
    const { root } = renderCard('a ![[city.png]]', { ...doc, showImages: false });
    expect(root.querySelector('[data-asset-state]')).toBeNull();
  });

  it('shows a PDF chip that opens the viewer with the asset URL', async () => {
    const services = fakeServices();
    renderCard('![[notes.pdf]]', { ...doc, pdfDisplay: 'badge' }, services);
    const chip = screen.getByRole('button', { name: 'Open PDF notes.pdf' });
    await waitFor(() => expect(chip).toBeEnabled());
    fireEvent.click(chip);
    expect(services.presentSurface).toHaveBeenCalledWith({
      kind: 'pdf',
      payload: expect.objectContaining({ src: expect.stringMatching(/^asset:\/\/localhost\/%2Fw%2Fassets%2F/), filename: 'notes.pdf' }),
    });
  });

  it('refuses opus files and offers a player for ogg', () => {
    renderCard('![[a.opus]]\n\n![[b.ogg]]', doc, fakeServices({ audio: undefined }));
    expect(screen.getByText('Cannot play a.opus in the app (unsupported format)')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Play b.ogg' })).toBeDisabled();
    expect(screen.getByText('Audio playback is not available yet')).toBeInTheDocument();
  });

  it('offers playback with the window services', () => {
    renderCard('![[b.ogg]]', doc);
    expect(screen.getByRole('button', { name: 'Play b.ogg' })).toBeEnabled();
    expect(screen.queryByText('Audio playback is not available yet')).toBeNull();
  });

  describe('the audio widget', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    const mount = (client = fakeAudioClient({ durationMs: 125_000 })) => {
      const resolveFile = vi.fn(async () => '/w/assets/b.ogg');
      const view = renderCard('![[b.ogg]]', doc, fakeServices({ audio: { client, resolveFile } }));
      return { client, resolveFile, view };
    };
    const readout = () => screen.getByLabelText('Position').textContent;

    it('plays the resolved file and counts the position in the readout', async () => {
      const { client, resolveFile } = mount();
      expect(readout()).toBe('0:00 / --:--');
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Play b.ogg' })));
      expect(resolveFile).toHaveBeenCalledWith({ handle: null, documentPath: '/w/novel.md', assetPath: 'b.ogg', boardName: 'Act One' });
      expect(client.play).toHaveBeenCalledWith(expect.stringMatching(/^card-audio-/), '/w/assets/b.ogg', { loop: false, fadeInMs: 0, volume: 1 });
      await act(() => vi.advanceTimersByTimeAsync(65_000));
      expect(readout()).toBe('1:05 / 2:05');
      expect(screen.getByRole('button', { name: 'Stop b.ogg' })).toBeEnabled();
    });

    it('holds the readout while paused and returns to 0:00 on stop', async () => {
      const { client } = mount();
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Play b.ogg' })));
      await act(() => vi.advanceTimersByTimeAsync(3_000));
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Pause b.ogg' })));
      await act(() => vi.advanceTimersByTimeAsync(10_000));
      expect(readout()).toBe('0:03 / 2:05');
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Stop b.ogg' })));
      expect(readout()).toBe('0:00 / 2:05');
      expect(client.stop).toHaveBeenCalledTimes(1);
    });

    it('sends the slider volume and stops the sound when the card goes away', async () => {
      const { client, view } = mount();
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Play b.ogg' })));
      fireEvent.change(screen.getByRole('slider', { name: 'Volume of b.ogg' }), { target: { value: '0.4' } });
      const handle = client.play.mock.calls[0]![0];
      expect(client.setVolume).toHaveBeenCalledWith(handle, 0.4);
      view.unmount();
      expect(client.stop).toHaveBeenCalledWith(handle);
    });

    it('shows why the start failed', async () => {
      const client = fakeAudioClient();
      client.play.mockRejectedValue('open /w/assets/b.ogg: unsupported');
      mount(client);
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Play b.ogg' })));
      expect(screen.getByText('Could not play b.ogg: open /w/assets/b.ogg: unsupported')).toBeInTheDocument();
      expect(screen.getByRole('button', { name: 'Stop b.ogg' })).toBeDisabled();
    });
  });
});
