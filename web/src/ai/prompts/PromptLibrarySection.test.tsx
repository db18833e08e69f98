import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../../document-state';
import { openSettings, SettingsHost } from '../../settings';
import { createHarness, openIn, type Harness } from '../../test/documentHarness';
import { toastStore } from '../../workspace/toasts';
import { RECENT_KEY, rememberRecent } from './recentStore';

describe('the prompt library in the settings', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h);
    localStorage.removeItem(RECENT_KEY);
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
    act(() => openSettings('ai'));
  });
  afterEach(() => h.dispose());

  const panel = () => screen.getByRole('tabpanel');
  const category = (name: string) => fireEvent.click(within(panel()).getByRole('button', { name, pressed: false }));
  const saveSettings = () => fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));

  it('copies a starter under a free name, keeps the dialog open on a clashing name, and saves once fixed', async () => {
    category('Rewrite');
    const customize = () => fireEvent.click(within(panel()).getByRole('button', { name: 'Customize Tighten prose' }));
    customize();
    expect(document.activeElement).toHaveValue('Copy of Tighten prose');
    customize();
    const second = document.activeElement as HTMLInputElement;
    expect(second).toHaveValue('Copy of Tighten prose (2)');

    fireEvent.change(second, { target: { value: 'COPY OF TIGHTEN PROSE' } });
    expect(within(panel()).getAllByRole('alert')[0]).toHaveTextContent('Another prompt of this category already has this name.');
    saveSettings();
    await act(() => h.settle());
    expect(screen.getByRole('dialog', { name: 'Settings' })).toBeInTheDocument();
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toContain('Rewrite · Copy of Tighten prose: Another prompt of this category already has this name.');
    expect(h.session.getState().settings.ai.operations).toEqual([]);

    fireEvent.change(second, { target: { value: 'Tight and dark' } });
    saveSettings();
    await act(() => h.settle());
    expect(screen.queryByRole('dialog', { name: 'Settings' })).toBeNull();
    const saved = h.session.getState().settings.ai.operations;
    expect(saved.map((p) => [p.label, p.outputMode])).toEqual([['Copy of Tighten prose', 'rewrite'], ['Tight and dark', 'rewrite']]);
    expect(saved[0]!.instruction).toMatch(/^Tighten this prose while preserving its facts/);
  });

  it('adds an empty prompt to the shown category and follows a prompt moved to another one', () => {
    category('Ask');
    expect(within(panel()).getByText('No prompts of your own in this category yet.')).toBeInTheDocument();
    fireEvent.click(within(panel()).getByRole('button', { name: 'Add prompt' }));
    expect(document.activeElement).toHaveValue('New prompt');
    fireEvent.change(within(panel()).getByRole('combobox', { name: 'Category' }), { target: { value: 'edit' } });
    expect(within(panel()).getByRole('button', { name: 'Edit', pressed: true })).toBeInTheDocument();
    expect(within(panel()).getByText('New prompt · Custom')).toBeInTheDocument();
    fireEvent.click(within(panel()).getByRole('button', { name: 'Remove' }));
    expect(within(panel()).queryByText('New prompt · Custom')).toBeNull();
  });

  it('clears the recent instructions of this device', () => {
    const clear = () => within(panel()).getByRole('button', { name: 'Clear recent instructions' });
    expect(clear()).toBeDisabled();
    act(() => void rememberRecent({ text: 'Darker, please', family: 'rewrite', documentPath: null }));
    fireEvent.click(clear());
    expect(localStorage.getItem(RECENT_KEY)).toBeNull();
    expect(toastStore.getState().toasts.map((toast) => toast.text)).toContain('Recent instructions cleared.');
    expect(clear()).toBeDisabled();
  });
});
