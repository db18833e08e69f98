import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../i18n';
import { FilterBar } from './FilterBar';
import type { FilterMode } from './query';

function Host({ focusView = () => {} }: { focusView?: () => void }) {
  const [filter, setFilter] = useState('');
  const [mode, setMode] = useState<FilterMode>('text');
  return (
    <>
      <button type="button">card</button>
      <FilterBar filter={filter} mode={mode} onFilterChange={setFilter} onModeChange={setMode} onActivate={() => {}} focusView={focusView} />
    </>
  );
}

beforeAll(() => {
  initTranslations('en');
});

const field = () => screen.getByRole('searchbox');

describe('the filter bar', () => {
  it('switches between text and tags with its button and the arrow keys', () => {
    render(<Host />);
    expect(field()).toHaveAccessibleName('Filter cards by text');
    fireEvent.click(screen.getByRole('button', { name: 'Filter by text: switch mode' }));
    expect(field()).toHaveAccessibleName('Filter cards by tags');
    expect(field()).toHaveFocus();
    fireEvent.keyDown(field(), { key: 'ArrowDown' });
    expect(field()).toHaveAccessibleName('Filter cards by text');
    fireEvent.keyDown(field(), { key: 'ArrowUp' });
    expect(field()).toHaveAccessibleName('Filter cards by tags');
  });

  it('marks a non-empty filter and clears it keeping focus in the field', () => {
    render(<Host />);
    fireEvent.change(field(), { target: { value: 'storm' } });
    expect(field()).toHaveClass('filter-field-active');
    fireEvent.click(screen.getByRole('button', { name: 'Clear filter' }));
    expect(field()).toHaveValue('');
    expect(field()).not.toHaveClass('filter-field-active');
    expect(field()).toHaveFocus();
  });

  it('is reached with the focus shortcut and cleared with the clear shortcut while focused', () => {
    render(<Host />);
    fireEvent.keyDown(window, { key: 'f', ctrlKey: true });
    expect(field()).toHaveFocus();
    fireEvent.change(field(), { target: { value: 'storm' } });
    fireEvent.keyDown(field(), { key: 'Backspace', ctrlKey: true });
    expect(field()).toHaveValue('');
  });

  it('gives focus back on Escape: to what had it, else to the view', () => {
    const focusView = vi.fn();
    render(<Host focusView={focusView} />);
    const card = screen.getByRole('button', { name: 'card' });
    card.focus();
    field().focus();
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(card).toHaveFocus();
    expect(focusView).not.toHaveBeenCalled();

    (document.activeElement as HTMLElement).blur();
    field().focus();
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(focusView).toHaveBeenCalledTimes(1);
  });
});
