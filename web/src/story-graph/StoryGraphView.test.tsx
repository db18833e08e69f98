import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../i18n';
import type { Board } from '../document';
import { board, card, column } from '../story/testBoards';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import type { StoryGraphPayload } from '../windows/storyGraphSync';
import { GRAPH_LAYOUT_EVENT, graphLayoutKey } from './graphPreferences';
import { StoryGraphView } from './StoryGraphView';

const renderDiagram = vi.fn();
vi.mock('../card-content/embeds/mermaidRender', async (original) => ({
  ...(await original<typeof import('../card-content/embeds/mermaidRender')>()),
  renderMermaidDiagram: (code: string, theme: string) => renderDiagram(code, theme),
}));

initTranslations('en');
// Two commit circles along y, as the git graph draws them, and one smaller branch dot.
const SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300" width="400" height="300">' +
  '<circle cx="10" cy="200" r="10"/><circle cx="10" cy="100" r="10"/><circle cx="10" cy="50" r="3"/></svg>';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
  renderDiagram.mockReset();
  renderDiagram.mockResolvedValue({ ok: true, svg: SVG, dimensions: { width: 400, height: 300 } });
});
afterEach(() => {
  cleanup();
  fake.restore();
  localStorage.clear();
});

function payload(boards: Board[], extra: Partial<StoryGraphPayload> = {}): StoryGraphPayload {
  return {
    boards: boards as unknown as StoryGraphPayload['boards'],
    activeBoardIndex: 0,
    activeColumnIndex: 0,
    filter: '',
    filterMode: 'text',
    themeVariant: 'light',
    playSettings: null,
    documentKey: 'doc-1',
    ...extra,
  };
}

const tale = () => [board('b1', 'Tale', [column('c1', 'Act', [card('k1', 'Open', ['story', 'id/a']), card('k2', 'Close', ['story', 'id/b', 'type/ending'])])])];

describe('StoryGraphView', () => {
  it('draws the board and reveals the card of a clicked commit', async () => {
    const reveal = vi.fn();
    render(<StoryGraphView payload={payload(tale())} presentation="window" onRevealCard={reveal} />);
    expect(screen.getByText('Story Graph — Tale')).toBeInTheDocument();
    expect(screen.getByText('Reader-visible branching narrative.')).toBeInTheDocument();
    expect(screen.getByText('Clean graph — no issues detected.')).toBeInTheDocument();
    await waitFor(() => expect(renderDiagram).toHaveBeenCalled());
    expect(renderDiagram.mock.calls[0]![0]).toContain('commit id: "card_k1" tag: "Open"');
    const first = await screen.findByRole('button', { name: 'Reveal card: Open' });
    fireEvent.pointerDown(first, { button: 0, pointerId: 1, clientX: 5, clientY: 5 });
    fireEvent.pointerUp(first, { button: 0, pointerId: 1, clientX: 7, clientY: 6 });
    expect(reveal).toHaveBeenCalledWith('k1');
    const second = screen.getByRole('button', { name: 'Reveal card: Close' });
    fireEvent.pointerDown(second, { button: 0, pointerId: 2, clientX: 5, clientY: 5 });
    fireEvent.pointerUp(second, { button: 0, pointerId: 2, clientX: 40, clientY: 5 });
    fireEvent.keyDown(second, { key: 'Enter' });
    expect(reveal.mock.calls).toEqual([['k1'], ['k2']]);
  });

  it('stores the chosen layout per document and board and tells other views', () => {
    const heard = vi.fn();
    window.addEventListener(GRAPH_LAYOUT_EVENT, heard);
    render(<StoryGraphView payload={payload(tale())} presentation="window" />);
    fireEvent.change(screen.getByRole('combobox', { name: 'Graph layout' }), { target: { value: 'manual' } });
    expect(localStorage.getItem(graphLayoutKey('doc-1', 'Tale'))).toBe('manual');
    expect(heard).toHaveBeenCalled();
    expect(screen.getByRole('combobox', { name: 'Graph layout' })).toHaveValue('manual');
    window.removeEventListener(GRAPH_LAYOUT_EVENT, heard);
  });

  it('explains a blocked automatic layout with links to the cards', () => {
    const blocked = [board('b1', 'Tale', [column('c1', 'Act', [card('k1', 'Done', ['story', 'id/a', 'type/ending']), card('k2', 'After', ['story', 'id/b', 'from/a'])])])];
    const reveal = vi.fn();
    render(<StoryGraphView payload={payload(blocked)} presentation="window" onRevealCard={reveal} />);
    expect(screen.getByText('Automatic layout needs attention')).toBeInTheDocument();
    expect(screen.getByText(/An ending still has a next scene/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /warning\(s\)|error\(s\)/ }));
    expect(screen.getAllByRole('button', { name: /·/ }).length).toBeGreaterThan(0);
  });

  it('reads Story Health of the filtered scenes only', () => {
    // The cards outside the filter hold a loop and a duplicate id; the matching ones are clean.
    const mixed = [
      board('b1', 'Tale', [
        column('c1', 'Act', [
          card('k1', 'Open gate', ['story', 'id/a']),
          card('k2', 'Open door', ['story', 'id/b', 'type/ending']),
          card('k3', 'Hidden loop', ['story', 'id/x', 'from/y']),
          card('k4', 'Hidden loop back', ['story', 'id/y', 'from/x']),
          card('k5', 'Hidden twin', ['story', 'id/a']),
        ]),
      ]),
    ];
    render(<StoryGraphView payload={payload(mixed, { filter: 'Open' })} presentation="window" />);
    expect(screen.getByText('Filtered: 2 of 5 cards. References crossing the filter may show warnings.')).toBeInTheDocument();
    expect(screen.getByText('Clean graph — no issues detected.')).toBeInTheDocument();
    // With every card shown the same board is not clean.
    fireEvent.click(screen.getByRole('button', { name: 'All cards' }));
    expect(screen.queryByText('Clean graph — no issues detected.')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: /error\(s\)|warning\(s\)/ })).toBeInTheDocument();
  });

  it('opens a board kept out of play on the author view, and its story view shows nothing', async () => {
    const kept = [board('b1', 'Notes', [column('c1', 'Act', [card('k1', 'Open', ['story', 'id/a']), card('k2', 'Close', ['story', 'id/b', 'type/ending'])])], { playIncluded: false })];
    render(<StoryGraphView payload={payload(kept)} presentation="window" />);
    expect(screen.getByRole('button', { name: 'Author' })).toHaveAttribute('aria-pressed', 'true');
    await waitFor(() => expect(renderDiagram).toHaveBeenCalled());
    expect(renderDiagram.mock.lastCall![0]).toContain('commit id: "card_k1" tag: "Open"');
    expect(screen.getByText('Clean graph — no issues detected.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Story' }));
    expect(screen.getByText(/^No structural cards on this board\./)).toBeInTheDocument();
    expect(screen.queryByText(/Story Health is not computed/)).not.toBeInTheDocument();
  });

  it.each([
    ['a played board with route tags', true, 'manual'],
    ['a board kept out of play whose flow is explicit', false, 'auto'],
  ])('guesses the layout of %s', (_name, played, layout) => {
    const cards = [card('k1', 'Open', ['story', 'id/a', 'story/flow/explicit']), card('k2', 'Aside', ['story', 'id/b', 'route/side', 'from/a'])];
    render(<StoryGraphView payload={payload([board('b1', 'Tale', [column('c1', 'Act', cards)], { playIncluded: played })])} presentation="window" />);
    expect(screen.getByRole('combobox', { name: 'Graph layout' })).toHaveValue(layout);
  });

  it('opens a board of more than 1200 cards at one column, and a too large graph asks first', () => {
    const many = (prefix: string, n: number) => Array.from({ length: n }, (_, i) => card(`${prefix}${i}`, `Scene ${i}`, ['story', `id/${prefix}${i}`]));
    const big = [board('b1', 'Epic', [column('c1', 'One', many('x', 1300)), column('c2', 'Two', many('y', 200))])];
    render(<StoryGraphView payload={payload(big)} presentation="window" />);
    expect(screen.getByRole('button', { name: 'This column' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByText('This graph is too large to draw')).toBeInTheDocument();
    expect(screen.getByText('It has 1300 nodes; graphs stay responsive up to about 1200. Drawing all of them would freeze this window.')).toBeInTheDocument();
    expect(screen.getByText('Story Health is not computed for a scope this large. Narrow the scope to see it.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Draw the first 1200 nodes anyway' }));
    expect(screen.getByText('Showing the first 1200 of 1300 nodes.')).toBeInTheDocument();
  });
});
