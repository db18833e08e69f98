import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { emptyHealthReport } from '../../story/playDocument';
import { ReviewDialog } from './ReviewDialog';

beforeAll(() => {
  initTranslations('en');
});

const health = { ...emptyHealthReport(), counts: { error: 1, warning: 2, info: 0 }, issues: [{ code: 'x', severity: 'error' as const, message: 'Scene “Gate” is unreachable.', source: 'story-graph' as const }] };

describe('Review structure', () => {
  it('lists the changes with their count, the note and Story Health; Apply applies', () => {
    const onApply = vi.fn();
    render(<ReviewDialog descriptions={['“Opening”: Act One → Act Two']} error={null} health={health} onApply={onApply} onCancel={vi.fn()} />);
    expect(screen.getByText('1 change')).toBeInTheDocument();
    expect(screen.getByText('“Opening”: Act One → Act Two')).toBeInTheDocument();
    expect(screen.getByText('Apply updates the document in one undo step. Layout is saved separately.')).toBeInTheDocument();
    expect(screen.getByText('Story Health: 1 errors, 2 warnings')).toBeInTheDocument();
    expect(screen.getByText('Scene “Gate” is unreachable.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    expect(onApply).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['no changes', [], null],
    ['a plan that failed validation', ['“Opening”: Act One → Act Two'], 'Structure validation failed: card identities changed.'],
  ])('offers no Apply for %s', (_name, descriptions, error) => {
    render(<ReviewDialog descriptions={descriptions} error={error} health={null} onApply={vi.fn()} onCancel={vi.fn()} />);
    expect(screen.getByRole('button', { name: 'Apply' })).toBeDisabled();
    if (error) expect(screen.getByRole('alert')).toHaveTextContent(error);
  });

  it('leaving the map offers to stay, keep pending, or apply and leave', () => {
    const onKeep = vi.fn();
    const onCancel = vi.fn();
    render(<ReviewDialog descriptions={['Reorder boards']} error={null} health={null} leaving onApply={vi.fn()} onCancel={onCancel} onKeepAndLeave={onKeep} />);
    fireEvent.click(screen.getByRole('button', { name: 'Keep pending and open Board View' }));
    expect(onKeep).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Stay in Story Map' }));
    expect(onCancel).toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Apply and open Board View' })).toBeEnabled();
  });
});
