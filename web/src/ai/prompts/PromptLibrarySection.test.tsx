import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../../document-state';
import { openSettings, SettingsHost } from '../../settings';
import { createHarness, openIn, type Harness } from '../../test/documentHarness';
import { toastStore } from '../../workspace/toasts';
import { RECENT_KEY, rememberRecent } from './recentStore';
import { collectContributedCommands } from '../../command-palette';
import { testContext } from '../../command-palette/testing';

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

  it('offers its palette entries while shown: add, categories, copies of starters, and each prompt to edit or remove', () => {
    const ctx = () => testContext(h.session.getState());
    const find = (id: string) => collectContributedCommands(ctx()).find((c) => c.id === id);
    expect(find('ai.prompts.category')!.subCommands!(ctx()).map((c) => [c.id, c.title])).toEqual([
      ['ai.prompts.category.cards', 'Draft'], ['ai.prompts.category.rewrite', 'Rewrite'], ['ai.prompts.category.edit', 'Edit'], ['ai.prompts.category.answer', 'Ask'],
    ]);
    const tighten = find('ai.prompts.customize')!.subCommands!(ctx()).find((c) => c.id === 'ai.prompts.customize.tighten')!;
    expect(tighten.title).toBe('Copy “Tighten prose” (Rewrite)');
    act(() => tighten.run(ctx()));
    expect(document.activeElement).toHaveValue('Copy of Tighten prose');
    const edits = collectContributedCommands(ctx()).filter((c) => c.id.startsWith('ai.prompts.edit.') || c.id.startsWith('ai.prompts.remove.'));
    expect(edits.map((c) => c.title)).toEqual(['Edit AI prompt “Copy of Tighten prose”', 'Remove AI prompt “Copy of Tighten prose”']);
    act(() => edits[1]!.run(ctx()));
    expect(within(panel()).queryByDisplayValue('Copy of Tighten prose')).toBeNull();
    act(() => find('ai.prompts.add')!.run(ctx()));
    expect(document.activeElement).toHaveValue('New prompt');
    fireEvent.click(screen.getAllByRole('tab').find((tab) => tab.getAttribute('aria-selected') !== 'true')!);
    expect(find('ai.prompts.add')).toBeUndefined();
  });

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
