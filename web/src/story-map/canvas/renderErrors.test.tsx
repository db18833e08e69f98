import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { LAST_RENDER_ERROR_KEY, recordRenderError, StoryMapErrorBoundary } from './renderErrors';

describe('drawing failures', () => {
  it('keep the time and the first 12,000 characters of the stack', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const error = new Error('boom');
    error.stack = 'x'.repeat(20_000);
    recordRenderError(error, 'in StoryMapBody', localStorage);
    const stored = JSON.parse(localStorage.getItem(LAST_RENDER_ERROR_KEY)!);
    expect(stored.stack).toHaveLength(12_000);
    expect(stored.stack.startsWith('boom\n')).toBe(true);
    expect(Number.isNaN(Date.parse(stored.time))).toBe(false);
    expect(log).toHaveBeenCalledWith('Story Map render failed', error);
    log.mockRestore();
  });

  it('are shown with a retry that draws the view again', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail = true;
    const Body = () => {
      if (fail) throw new Error('layout exploded');
      return <p>Map drawn</p>;
    };
    render(
      <StoryMapErrorBoundary title="Story Map could not display this view" description="Retry" retryLabel="Retry view">
        <Body />
      </StoryMapErrorBoundary>,
    );
    expect(screen.getByRole('alert')).toHaveTextContent('layout exploded');
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'Retry view' }));
    expect(screen.getByText('Map drawn')).toBeInTheDocument();
    log.mockRestore();
  });
});
