import { act, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { boardMarkdown, renderCards } from '../cards/testing';
import { AppProvider, type DocumentSession } from '../document-state';
import { currentReadViewCommands, runReadViewCommand } from './readCommands';
import { ReadViewBody } from './ReadViewBody';

// Rendered cards load the whole Markdown pipeline; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const markdown = boardMarkdown('* # Arrival ::!! ::#hero\n  The ship lands.\n* Hidden ::no_play');

describe('read view body', () => {
  it('shows each column with the cards it lets through, and their metadata', () => {
    renderCards(markdown, { content: <ReadViewBody embedded /> });
    const todo = screen.getByRole('region', { name: 'Todo' });
    expect(within(todo).getByRole('heading', { name: 'Todo' })).toBeInTheDocument();
    expect(within(todo).getByText('The ship lands.')).toBeInTheDocument();
    expect(within(todo).getByText('#hero')).toBeInTheDocument();
    expect(within(todo).getByText('!!')).toBeInTheDocument();
    expect(within(todo).queryByText('Hidden')).toBeNull();
    expect(within(screen.getByRole('region', { name: 'Done' })).getByText('This column has no cards.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Exit Read View' })).toBeNull();
  });

  it('leaves the read view with its exit button', async () => {
    const h = renderCards(markdown, { content: <ReadViewBody /> });
    const dispatch = vi.spyOn(h.session, 'dispatch');
    await h.user.click(screen.getByRole('button', { name: 'Exit Read View' }));
    expect(dispatch).toHaveBeenCalledWith({ type: 'EXIT_READ_VIEW' });
  });

  it('says so when a column scope has nothing to show', () => {
    const h = renderCards(markdown, { content: null });
    const done = h.session.getState().boards[0]!.columns[1]!;
    render(<ReadViewBodyHost session={h.session} columnId={done.id} />);
    expect(screen.getByText('This column has no cards.')).toBeInTheDocument();
  });

  it('offers its palette commands while it is shown, not embedded', () => {
    const handlers = { openAppearancePage: vi.fn(), toggleTypewriter: vi.fn(), switchPreset: vi.fn(), resetPreset: vi.fn() };
    renderCards(markdown, { content: <ReadViewBody appearance={handlers} /> });
    expect(currentReadViewCommands().map((c) => c.id)).toEqual([
      'read.appearance',
      'read.typography',
      'read.paper',
      'read.backdrop',
      'read.typewriter',
      'read.preset.standard',
      'read.preset.page',
      'read.preset.reset',
    ]);
    act(() => void runReadViewCommand('read.paper'));
    expect(handlers.openAppearancePage).toHaveBeenCalledWith('paper');
    expect(runReadViewCommand('read.preset.page')).toBe(true);
    expect(handlers.switchPreset).toHaveBeenCalledWith('page');
  });
});

function ReadViewBodyHost({ session, columnId }: { session: DocumentSession; columnId: string }) {
  return (
    <AppProvider session={session}>
      <ReadViewBody embedded scope={{ kind: 'column', columnId }} />
    </AppProvider>
  );
}
