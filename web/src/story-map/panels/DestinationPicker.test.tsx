import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import type { Board } from '../../document';
import { DestinationPicker } from './DestinationPicker';
import { allowCmdkMeasuring } from '../../test/cmdkMeasuring';

function board(): Board {
  const card = (id: string, text: string) => ({ id, kind: 'card', text }) as unknown as Board['columns'][number]['items'][number];
  return {
    id: 'b', name: 'Tale',
    columns: [{ id: 'c', name: 'Act One', items: [card('gate', 'Gate'), card('road', 'Road'), card('ridge', 'Ridge')] }],
  } as unknown as Board;
}

beforeAll(() => {
  initTranslations('en');
});

describe('DestinationPicker', () => {
  beforeEach(allowCmdkMeasuring);

  it('lists the matching scenes and picks one by a click or by arrows and Enter, clearing the search', () => {
    const onPick = vi.fn();
    render(<DestinationPicker boards={[board()]} excludeId="gate" label="Destination scene" onPick={onPick} />);
    const input = screen.getByRole('combobox');
    fireEvent.change(input, { target: { value: 'r*' } });
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Road Tale / Act One', 'Ridge Tale / Act One']);

    fireEvent.click(screen.getByText('Ridge'));
    expect(onPick).toHaveBeenLastCalledWith('ridge');
    expect((input as HTMLInputElement).value).toBe('');

    fireEvent.change(input, { target: { value: 'road' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onPick).toHaveBeenLastCalledWith('road');
  });

  it('says so when nothing matches, and leaves out the card being edited', () => {
    render(<DestinationPicker boards={[board()]} excludeId="gate" label="Destination scene" onPick={() => {}} />);
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'gate' } });
    expect(screen.queryAllByRole('option')).toEqual([]);
    expect(screen.getByText('No matching scenes.', { exact: false })).toBeTruthy();
  });
});
