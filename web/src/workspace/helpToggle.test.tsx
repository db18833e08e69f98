import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../document-state';
import { Header } from '../header/Header';
import { HelpModal, openHelp, useBlocksHelp } from '../help';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { useHelpToggle } from './useHelpToggle';

// The window's help beside its header, as the workspace window holds them; `settingsOpen`
// stands for the settings dialog, which keeps help shut while it is open.
function Window({ settingsOpen = false }: { settingsOpen?: boolean }) {
  const [open, setOpen] = useHelpToggle(true);
  useBlocksHelp(settingsOpen);
  return (
    <>
      <Header />
      <HelpModal open={open} onClose={() => setOpen(false)} />
    </>
  );
}

const F1 = () => fireEvent.keyDown(document.body, { key: 'F1', code: 'F1' });
const help = () => screen.queryByRole('dialog', { name: 'Help' });

describe('help and the dialogs in front of it', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h);
  });
  afterEach(() => h.dispose());

  const show = (settingsOpen = false) =>
    render(
      <AppProvider session={h.session}>
        <Window settingsOpen={settingsOpen} />
      </AppProvider>,
    );

  it('the help shortcut does nothing while the way home asks, and works again after', () => {
    show();
    act(() => h.edit('unsaved'));
    fireEvent.click(screen.getByRole('button', { name: 'Return to start screen' }));
    const question = screen.getByRole('alertdialog');
    F1();
    act(() => openHelp());
    expect(help()).not.toBeInTheDocument();
    fireEvent.click(within(question).getByRole('button', { name: 'Cancel' }));
    F1();
    expect(help()).toBeInTheDocument();
  });

  it('the help shortcut does nothing while the reload question is open', async () => {
    show();
    act(() => h.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' }));
    fireEvent.click(within(screen.getByRole('alert')).getByRole('button', { name: 'Reload from disk' }));
    await act(() => h.settle());
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    F1();
    expect(help()).not.toBeInTheDocument();
  });

  it('neither the shortcut nor an open-help request opens help while the settings are open', () => {
    show(true);
    F1();
    act(() => openHelp());
    expect(help()).not.toBeInTheDocument();
  });

  it('opening the settings closes help', () => {
    const view = show();
    F1();
    expect(help()).toBeInTheDocument();
    act(() => void window.dispatchEvent(new CustomEvent('open-settings')));
    expect(help()).not.toBeInTheDocument();
    F1();
    expect(help()).toBeInTheDocument();
    // The settings dialog registering itself as open closes help just the same.
    view.rerender(
      <AppProvider session={h.session}>
        <Window settingsOpen />
      </AppProvider>,
    );
    expect(help()).not.toBeInTheDocument();
  });

  it('the toolbar menu offers "Open help" with its key and opens help', () => {
    show();
    fireEvent.click(screen.getByRole('button', { name: 'All toolbar commands' }));
    const entry = screen.getByRole('menuitem', { name: /Open help/ });
    expect(entry).toHaveTextContent('F1');
    fireEvent.click(entry);
    expect(help()).toBeInTheDocument();
  });
});
