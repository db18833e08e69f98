import { render, screen, waitFor } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n, initTranslations } from '../i18n';
import { board, card, column } from '../story/testBoards';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import StoryGraphApp from './StoryGraphApp';

const renderDiagram = vi.fn();
vi.mock('../card-content/embeds/mermaidRender', async (original) => ({
  ...(await original<typeof import('../card-content/embeds/mermaidRender')>()),
  renderMermaidDiagram: (code: string) => renderDiagram(code),
}));

initTranslations('en');
let fake: FakeBridge;

beforeEach(() => {
  fake = installFakeBridge();
  window.__tessmarchWindowLabel = 'story-graph-main-1';
  for (const cmd of ['window.set_title', 'event.emit', 'event.emit_to', 'close_window']) fake.answer(cmd, () => null);
  renderDiagram.mockResolvedValue({ ok: true, svg: '<svg viewBox="0 0 10 10"><circle cx="1" cy="5" r="4"/></svg>', dimensions: { width: 10, height: 10 } });
  window.history.replaceState(null, '', `/index.html?${new URLSearchParams({ storyGraph: '1', parent: 'main' })}`);
});
afterEach(() => {
  fake.restore();
  document.documentElement.classList.remove('dark');
  delete window.__tessmarchWindowLabel;
});

describe('the story graph window', () => {
  it('announces itself, draws the payload it is sent and reveals cards in its parent', async () => {
    render(<I18nextProvider i18n={i18n}><StoryGraphApp /></I18nextProvider>);
    expect(screen.getByText('No story graph loaded.')).toBeInTheDocument();
    await waitFor(() => expect(fake.callsTo('event.emit')).toContainEqual({ event: 'story-graph:ready', payload: { label: 'story-graph-main-1' } }));
    const boards = [board('b1', 'Tale', [column('c1', 'Act', [card('k1', 'Open', ['story', 'id/a'])])])];
    fake.emitEvent('story-graph:sync-story-graph', { boards, activeBoardIndex: 0, activeColumnIndex: 0, filter: '', filterMode: 'text', themeVariant: 'dark', playSettings: null, documentKey: 'd' }, 'main');
    expect(await screen.findByText('Story Graph — Tale')).toBeInTheDocument();
    expect(document.documentElement).toHaveClass('dark');
    await waitFor(() => expect(fake.callsTo('window.set_title')).toContainEqual({ title: 'Story Graph — Tale' }));
    const commit = await screen.findByRole('button', { name: 'Reveal card: Open' });
    commit.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await waitFor(() => expect(fake.callsTo('event.emit_to')).toContainEqual({ target: 'main', event: 'story-graph:reveal-card', payload: { cardId: 'k1' } }));
  });
});
