import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { handlePath } from '../document-handle/handles';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { openSettings, SettingsHost } from '.';
import { toastStore } from '../workspace/toasts';
import { bindExportDestinations } from './exportDestinations';

type Folders = { renpy: string | null };

describe('the export destinations in the settings dialog', () => {
  let h: Harness;
  let stored: Map<string | null, Folders>;
  let writable: boolean;
  let writes: string[];

  beforeEach(async () => {
    h = createHarness();
    await openIn(h);
    stored = new Map([[handlePath(h.session.getState().documentHandle) || null, { renpy: '/games/old' }]]);
    toastStore.setState({ toasts: [] });
    writable = true;
    writes = [];
    bindExportDestinations<Folders>({
      read: (path) => stored.get(path) ?? { renpy: null },
      write: (path, value) => {
        writes.push(`destinations:${value.renpy}`);
        if (!writable) return false;
        stored.set(path, value);
        return true;
      },
      folders: (value) => (value.renpy ? [value.renpy] : []),
      Editor: ({ value, onChange }) => (
        <section>
          <output aria-label="Ren'Py folder">{value.renpy ?? 'none'}</output>
          <button type="button" onClick={() => onChange({ renpy: '/games/new' })}>
            Choose…
          </button>
        </section>
      ),
    });
    const dispatch = h.session.dispatch.bind(h.session);
    h.session.dispatch = (action) => {
      if (action.type === 'UPDATE_SETTINGS') writes.push('UPDATE_SETTINGS');
      dispatch(action);
    };
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
  });
  afterEach(() => {
    bindExportDestinations(null);
    h.dispose();
  });

  const openExport = () => act(() => openSettings('export'));
  const press = async (name: string) => {
    fireEvent.click(screen.getByRole('button', { name }));
    await act(() => h.settle());
  };
  const dialogShown = () => screen.queryByRole('dialog', { name: 'Settings' }) !== null;

  it('edits the copy read on opening and stores it before the settings', async () => {
    openExport();
    const panel = screen.getByRole('tabpanel');
    expect(within(panel).getByRole('status', { name: "Ren'Py folder" })).toHaveTextContent('/games/old');
    fireEvent.click(within(panel).getByRole('button', { name: 'Choose…' }));
    expect([...stored.values()][0]).toEqual({ renpy: '/games/old' });
    await press('Save settings');
    expect(writes).toEqual(['destinations:/games/new', 'UPDATE_SETTINGS']);
    expect(dialogShown()).toBe(false);
  });

  it('keeps the dialog open and changes nothing when the destinations cannot be stored', async () => {
    writable = false;
    openExport();
    fireEvent.click(screen.getByRole('button', { name: 'Choose…' }));
    await press('Save settings');
    expect(writes).toEqual(['destinations:/games/new']);
    expect(dialogShown()).toBe(true);
    expect(toastStore.getState().toasts.map((t) => t.text)).toContain('Could not save export preferences. Please try again.');
  });

  it('stores nothing on Cancel, and a later opening reads the stored folders again', async () => {
    openExport();
    fireEvent.click(screen.getByRole('button', { name: 'Choose…' }));
    await press('Cancel');
    expect(writes).toEqual([]);
    openExport();
    expect(screen.getByRole('status', { name: "Ren'Py folder" })).toHaveTextContent('/games/old');
  });

  it('finds the Export category by a chosen folder', () => {
    act(() => openSettings());
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search settings' }), { target: { value: '/games/OLD' } });
    expect(screen.getAllByRole('tab').map((t) => t.getAttribute('data-category'))).toEqual(['export']);
  });
});
