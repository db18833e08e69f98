import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initTranslations, switchLanguage } from '../i18n';
import type { HealthIssue, StoryHealthReport } from '../story';
import { StoryHealthCopyButton } from './StoryHealthCopyButton';

initTranslations('en');

const issue: HealthIssue = { code: 'play-missing-entry', severity: 'error', message: 'No playable story nodes were found', source: 'play-mode' };
const report = (issues: HealthIssue[]): StoryHealthReport => ({
  issues,
  counts: { error: issues.length, warning: 0, info: 0 },
  hasErrors: issues.length > 0,
  hasWarnings: false,
});

afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  await switchLanguage('en');
});

describe('StoryHealthCopyButton', () => {
  it('copies the report text with its title and says so for 1.5 seconds', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => null);
    render(<StoryHealthCopyButton report={report([issue])} title="Act One" writeText={writeText} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Copy' })));
    expect(writeText).toHaveBeenCalledWith(
      'Story Health — Act One — 1 error\nerror  play-missing-entry — No playable story nodes were found',
    );
    expect(screen.getByRole('button')).toHaveTextContent('Copied');
    act(() => vi.advanceTimersByTime(1499));
    expect(screen.getByRole('button')).toHaveTextContent('Copied');
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('button')).toHaveTextContent('Copy');
  });

  it('stays "Copy" when the clipboard refuses', async () => {
    render(<StoryHealthCopyButton report={report([issue])} writeText={() => Promise.reject(new Error('no clipboard'))} />);
    await act(async () => fireEvent.click(screen.getByRole('button')));
    expect(screen.getByRole('button')).toHaveTextContent('Copy');
  });

  it.each([
    ['en', 1, 'Copy 1 issue as text'],
    ['en', 3, 'Copy all 3 issues as text'],
    ['de', 1, '1 Problem als Text kopieren'],
    ['de', 3, 'Alle 3 Probleme als Text kopieren'],
  ] as const)('%s tooltip for %i issues', async (lng, count, title) => {
    await switchLanguage(lng);
    render(<StoryHealthCopyButton report={report(Array.from({ length: count }, () => issue))} writeText={async () => null} />);
    expect(screen.getByRole('button')).toHaveAttribute('title', title);
  });

  it('keeps presses from reaching the surface beneath', async () => {
    const surface = vi.fn();
    render(
      <div onPointerDown={surface} onMouseDown={surface} onClick={surface}>
        <StoryHealthCopyButton report={report([])} writeText={async () => null} />
      </div>,
    );
    const button = screen.getByRole('button');
    fireEvent.pointerDown(button);
    expect(fireEvent.mouseDown(button)).toBe(false);
    await act(async () => fireEvent.click(button));
    expect(surface).not.toHaveBeenCalled();
  });
});
