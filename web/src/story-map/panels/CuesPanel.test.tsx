import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { board, card, column } from '../commands/testState';
import { forgetCueSettings, requestCueSearch, setCueSetting } from '../story-tools/cueSettings';
import { CuesPanel } from './CuesPanel';

beforeAll(() => {
  initTranslations('en');
});
afterEach(() => {
  window.localStorage.clear();
  forgetCueSettings();
});

const cues = { SFX: { color: '#ff0000', label: 'sound' }, MUS: { color: '#00ff00', label: 'music' } };

function renderCues(boards: ReturnType<typeof board>[], onSelectCue = vi.fn()) {
  render(<CuesPanel boards={boards} storyCues={cues} activeBoard={0} visibleBoardIds={new Set(boards.map((b) => b.id))} onSelectCue={onSelectCue} onClose={vi.fn()} />);
  return onSelectCue;
}

describe('the Cues panel', () => {
  const tale = board('b1', 'Tale', [column('c1', 'Act', [card('k1', 'Hall\n@SFX The door creaks open'), card('k2', 'Yard\n@MUS A door theme')])]);
  const other = board('b2', 'Other', [column('c2', 'Side', [card('k3', 'Cellar\n@SFX Dripping water')])]);

  it('finds the sound cue for "sound door" and selects its card', () => {
    const onSelectCue = renderCues([tale]);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search cues' }), { target: { value: 'sound door' } });
    expect(screen.queryByText('A door theme')).toBeNull();
    fireEvent.click(screen.getByText('The door creaks open'));
    expect(onSelectCue).toHaveBeenCalledWith(expect.objectContaining({ cardId: 'k1', kind: 'line', type: 'SFX', ordinal: 0 }));
    expect(screen.getByText('Tale / Act / Hall · line 2')).toBeTruthy();
  });

  it('keeps the scope on the device and limits the list to the active board', () => {
    renderCues([tale, other]);
    expect(screen.getByText('Dripping water')).toBeTruthy();
    fireEvent.change(screen.getByRole('combobox', { name: 'Scope' }), { target: { value: 'active' } });
    expect(screen.queryByText('Dripping water')).toBeNull();
    expect(window.localStorage.getItem('tessmarch.storyMap.cues.scope')).toBe('active');
  });

  it('follows a scope and sort chosen from the palette while it is open, and focuses its search when asked', () => {
    renderCues([tale, other]);
    act(() => setCueSetting('scope', 'active'));
    expect(screen.queryByText('Dripping water')).toBeNull();
    expect((screen.getByRole('combobox', { name: 'Scope' }) as HTMLSelectElement).value).toBe('active');
    act(() => setCueSetting('sort', 'appearance'));
    expect(screen.getAllByRole('button', { name: /door/ }).map((b) => b.textContent)).toEqual([expect.stringContaining('creaks'), expect.stringContaining('theme')]);
    act(() => requestCueSearch());
    expect(document.activeElement).toBe(screen.getByRole('searchbox', { name: 'Search cues' }));
  });

  it('shows 100 cues a page with the range and turns the page', () => {
    const many = board('b1', 'Tale', [column('c1', 'Act', [card('k1', Array.from({ length: 101 }, (_, i) => `@SFX step ${i + 1}`).join('\n'))])]);
    renderCues([many]);
    expect(screen.getByText('1–100 of 101')).toBeTruthy();
    expect(screen.queryByText('step 101')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Next page' }));
    expect(screen.getByText('101–101 of 101')).toBeTruthy();
    expect(screen.getByText('step 101')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Next page' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('says when there are no cues', () => {
    renderCues([board('b1', 'Tale', [column('c1', 'Act', [card('k1', 'Plain prose')])])]);
    expect(screen.getByText('No cues found.')).toBeTruthy();
  });
});
