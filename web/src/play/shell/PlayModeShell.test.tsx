import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { analyzeNarrative } from '../../story';
import { board, card, column } from '../../story/testBoards';
import { fakeAudioClient } from '../../test/fakeAudio';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { ENGINE_KEY } from './playPreferences';
import type { PlayPayload } from './playPayload';
import { PlayModeShell } from './PlayModeShell';

initTranslations('en');

let bridge: FakeBridge;
let width: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  // jsdom lays nothing out: a wide window unless a test says otherwise
  width = vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(1600);
  bridge = installFakeBridge();
  bridge.answer('get_play_code_expanded', () => false);
  bridge.answer('set_play_code_expanded', () => null);
});
afterEach(() => {
  cleanup();
  width.mockRestore();
  bridge.restore();
  localStorage.clear();
});

const media = { audio: fakeAudioClient(), imageUrl: async () => null, audioFile: async () => '/x.ogg' };

function payload(engine: 'ink' | 'renpy' | null = null, extraTags: string[] = []): PlayPayload {
  const settings = { playMode: { namespace: 'vn', ...(engine ? { engine } : {}) } };
  const { doc } = analyzeNarrative(
    [board('b', 'Tale', [column('c', 'Act', [card('k0', 'Hello', ['story', 'story/start', 'id/a', ...extraTags]), card('k1', 'Bye', ['story', 'id/b', 'type/ending'])])])],
    0,
    settings,
    { documentPath: '/d/t.md' },
  );
  return { document: doc, documentPath: '/d/t.md', boardName: 'Tale', theme: 'light', appVersion: '0.1.1', commentsEditable: true, uiScale: 1, languages: { selected: null, source: null, targets: [] } };
}

const engineButton = (name: string) => within(screen.getByRole('group', { name: 'Player engine' })).getByRole('button', { name });
const pressed = (name: string) => engineButton(name).getAttribute('aria-pressed');

describe('PlayModeShell', () => {
  it('reads an older stored engine "tessmarch" as Ren\'Py', () => {
    localStorage.setItem(ENGINE_KEY, 'tessmarch');
    render(<PlayModeShell payload={payload()} onClose={() => undefined} media={media} />);
    expect(pressed('RenPy')).toBe('true');
    expect(screen.queryByText('Ink engine')).toBeNull();
  });

  it('opens the document\'s engine over the preference; choosing Ren\'Py previews and stores it', async () => {
    localStorage.setItem(ENGINE_KEY, 'renpy');
    render(<PlayModeShell payload={payload('ink')} onClose={() => undefined} media={media} />);
    expect(pressed('Ink')).toBe('true');
    expect(engineButton('Ink').title).toContain('This document is written for Ink (play_mode.engine)');
    await waitFor(() => expect(screen.getByText('Ink engine')).toBeInTheDocument());
    fireEvent.click(engineButton('RenPy'));
    expect(pressed('RenPy')).toBe('true');
    expect(localStorage.getItem(ENGINE_KEY)).toBe('renpy');
  });

  it('moves every control into the menu when narrow and keeps the Story Health count', async () => {
    width.mockReturnValue(900);
    {
      render(<PlayModeShell payload={payload(null, ['vn/bogus'])} onClose={() => undefined} media={media} />);
      expect(screen.queryByRole('button', { name: 'Headings' })).toBeNull();
      expect(screen.queryByRole('combobox', { name: 'Preview aspect ratio' })).toBeNull();
      const health = screen.getByRole('button', { name: /^⚠ \d+$/ });
      expect(health.title).toBe('Show Story Health');
      fireEvent.click(screen.getByRole('button', { name: 'More controls' }));
      const menu = await screen.findByRole('menu');
      expect(within(menu).getByText('Player engine')).toBeInTheDocument();
      expect(within(menu).getByText('Reveal')).toBeInTheDocument();
    }
  });

  it('lists Story Health issues and reveals the card of a row', () => {
    const reveal = vi.fn();
    render(<PlayModeShell payload={payload(null, ['vn/bogus'])} onClose={() => undefined} onRevealCard={reveal} media={media} />);
    fireEvent.click(screen.getByRole('button', { name: /^Story Health · \d+$/ }));
    expect(screen.getByRole('heading', { name: /^Story Health — / })).toBeInTheDocument();
    fireEvent.click(screen.getAllByTitle('Show this card in the board')[0]!);
    expect(reveal).toHaveBeenCalledWith('k0');
  });

  it('collapses the control strip on a click and keeps it collapsed', () => {
    render(<PlayModeShell payload={payload()} onClose={() => undefined} media={media} />);
    const handle = screen.getByRole('button', { name: 'Hide playback controls' });
    expect(handle.title).toBe('Hide playback controls · Drag to move');
    fireEvent.pointerDown(handle, { clientX: 10, clientY: 10 });
    fireEvent.pointerUp(handle, { clientX: 12, clientY: 11 });
    expect(screen.getByRole('button', { name: 'Show playback controls' })).toBeInTheDocument();
    expect(localStorage.getItem('playMode.toolbarCollapsed')).toBe('true');
  });

  it('closes with the close callback', async () => {
    const onClose = vi.fn();
    render(<PlayModeShell payload={payload()} onClose={onClose} media={media} />);
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Close' })));
    expect(onClose).toHaveBeenCalled();
  });
});

describe('PlayModeShell code views', () => {
  it('shows the JSON, Ren\'Py and ink code with their export controls', async () => {
    render(<PlayModeShell payload={payload()} onClose={() => undefined} media={media} />);
    fireEvent.click(screen.getByRole('button', { name: 'JSON' }));
    expect(screen.getByRole('heading', { name: 'StoryPlayDocument · 0.2.0' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Copy JSON' })).toBeInTheDocument();
    expect(screen.getByText(/"schemaVersion": "0.2.0"/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'RenPy' }));
    expect(screen.getByRole('heading', { name: 'script.rpy' })).toBeInTheDocument();
    expect(screen.getByRole('combobox', { name: 'Export cues' })).toHaveValue('comments');
    expect(screen.getByText(/label start:/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Ink' }));
    expect(screen.getByRole('heading', { name: 'Ink · 2 files' })).toBeInTheDocument();
    expect(screen.getByText('Checking…')).toBeInTheDocument();
    expect(await screen.findByText('Compiles ✓')).toHaveAttribute('title', 'Verified with the ink compiler');
    fireEvent.click(screen.getByRole('button', { name: 'story-manifest.json' }));
    expect(screen.getByText(/"schemaVersion": "1.0.0"/)).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Export' })).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Player' }));
    expect(screen.queryByRole('button', { name: 'Export' })).toBeNull();
  });
});
