import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { collectContributedCommands } from '../command-palette';
import { testContext } from '../command-palette/testing';
import { NATIVE_SETTINGS_EVENT, openSettings, SettingsHost } from '.';

const dialog = () => screen.queryByRole('dialog', { name: 'Settings' });
const tabs = () => screen.getAllByRole('tab').map((t) => t.getAttribute('data-category'));
const panel = () => screen.getByRole('tabpanel');
const search = () => screen.getByRole('searchbox', { name: 'Search settings' });
const tab = (name: RegExp) => screen.getByRole('tab', { name });

describe('the settings dialog', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h);
  });
  afterEach(() => h.dispose());

  const show = () =>
    render(
      <AppProvider session={h.session}>
        <button type="button">opener</button>
        <SettingsHost enabled />
      </AppProvider>,
    );

  const openFromMenu = () => act(() => h.fake.emitEvent(NATIVE_SETTINGS_EVENT, null));

  it('opens from the menu with every category in order and the search focused', () => {
    show();
    openFromMenu();
    expect(dialog()).toBeInTheDocument();
    expect(tabs()).toEqual([
      'general', 'shortcuts', 'fileSaving', 'appearance', 'scrolling', 'board', 'typography', 'boardTheme',
      'assets', 'import', 'export', 'translation', 'ai',
    ]);
    expect(tab(/File & Saving/)).toHaveTextContent('Mixed scope');
    expect(document.activeElement).toBe(search());
    fireEvent.click(tab(/^AI/));
    expect(panel()).toHaveTextContent('No AI connections yet.');
  });

  it('opens with its shortcut and from the header toolbar request', () => {
    show();
    fireEvent.keyDown(document.body, { key: ',', code: 'Comma', ctrlKey: true });
    expect(dialog()).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    act(() => void window.dispatchEvent(new CustomEvent('open-settings')));
    expect(panel()).toHaveAttribute('data-category', 'general');
  });

  it('opens on the section an opener asks for, with the search cleared', () => {
    show();
    act(() => openSettings('typography'));
    fireEvent.change(search(), { target: { value: 'font' } });
    act(() => openSettings('board'));
    expect(search()).toHaveValue('');
    expect(panel()).toHaveAttribute('data-category', 'board');
    expect(within(panel()).getByRole('combobox', { name: 'Done column' })).toHaveDisplayValue('Default: none available');
  });

  it.each([
    { query: '  BACKUP ', categories: ['fileSaving'], rows: ['Backups'] },
    { query: 'renpy', categories: ['export'], rows: [] },
    { query: 'breadcrumb', categories: ['fileSaving'], rows: ['Show file path as breadcrumb'] },
    { query: 'Courier Prime', categories: ['appearance', 'typography', 'export'], rows: ['UI font'] },
    { query: 'saved per board', categories: ['typography'], rows: ['Typography'] },
  ])('searching "$query" shows $categories', ({ query, categories, rows }) => {
    show();
    openFromMenu();
    fireEvent.change(search(), { target: { value: query } });
    expect(tabs()).toEqual(categories);
    if (rows.length > 0) expect(within(panel()).getAllByRole('heading', { level: 3 }).map((e) => e.textContent)).toEqual(rows);
  });

  it('searches the shortcut table by its keys and titles', () => {
    show();
    openFromMenu();
    fireEvent.change(search(), { target: { value: 'F1' } });
    expect(tabs()).toContain('shortcuts');
    fireEvent.click(tab(/Shortcuts/));
    const rows = within(panel()).getAllByRole('row');
    // The header row and the matching shortcuts only.
    expect(rows.length).toBeGreaterThan(1);
    for (const row of rows.slice(1)) expect(row).toHaveTextContent(/F1/);
  });

  it('shows the empty text when nothing matches', () => {
    show();
    openFromMenu();
    fireEvent.change(search(), { target: { value: 'zzz' } });
    expect(screen.queryAllByRole('tab')).toEqual([]);
    expect(screen.getAllByText('No matching settings found.')).toHaveLength(2);
  });

  it('moves over the tabs with the arrow keys, Home and End, selecting as it goes', () => {
    show();
    openFromMenu();
    fireEvent.keyDown(search(), { key: 'ArrowDown' });
    expect(document.activeElement).toBe(tab(/^General/));
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowUp' });
    expect(document.activeElement).toBe(tab(/^AI/));
    expect(panel()).toHaveAttribute('data-category', 'ai');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(tab(/^General/));
    fireEvent.keyDown(document.activeElement!, { key: 'End' });
    expect(document.activeElement).toBe(tab(/^AI/));
    fireEvent.keyDown(document.activeElement!, { key: 'Home' });
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(panel()).toHaveAttribute('data-category', 'shortcuts');
  });

  it('Escape in a panel field first returns to the tab, then closes and gives focus back', async () => {
    vi.useRealTimers();
    show();
    const opener = screen.getByRole('button', { name: 'opener' });
    opener.focus();
    openFromMenu();
    const format = within(panel()).getByRole('textbox', { name: 'Date and time format' });
    format.focus();
    fireEvent.keyDown(format, { key: 'Escape' });
    expect(dialog()).toBeInTheDocument();
    expect(document.activeElement).toBe(tab(/^General/));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(dialog()).not.toBeInTheDocument();
    await waitFor(() => expect(opener).toHaveFocus());
  });

  it('Tab and Shift+Tab stay inside the dialog', async () => {
    vi.useRealTimers();
    const user = userEvent.setup();
    show();
    openFromMenu();
    const inside = dialog()!;
    for (let i = 0; i < 40; i++) {
      await user.tab();
      expect(inside.contains(document.activeElement)).toBe(true);
    }
    for (let i = 0; i < 5; i++) {
      await user.tab({ shift: true });
      expect(inside.contains(document.activeElement)).toBe(true);
    }
  });

  it('Cancel, the backdrop and Escape discard the draft; Save applies it', async () => {
    show();
    const before = h.session.getState().settings;
    const changeAutoSave = () => {
      fireEvent.click(tab(/File & Saving/));
      fireEvent.click(within(panel()).getByRole('button', { name: '30 seconds' }));
    };
    openFromMenu();
    changeAutoSave();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    openFromMenu();
    changeAutoSave();
    fireEvent.keyDown(search(), { key: 'Escape' });
    openFromMenu();
    changeAutoSave();
    const backdrop = document.querySelector('.tm-dialog-backdrop')!;
    fireEvent.pointerDown(backdrop);
    fireEvent.pointerUp(backdrop);
    expect(dialog()).not.toBeInTheDocument();
    expect(h.session.getState().settings).toBe(before);

    openFromMenu();
    // Each opening starts from the window's settings again.
    expect(within(panel()).queryByRole('button', { name: '30 seconds', pressed: true })).toBeNull();
    changeAutoSave();
    fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));
    await act(() => h.settle());
    expect(dialog()).not.toBeInTheDocument();
    expect(h.session.getState().settings.autoSaveDelayMs).toBe(30000);
  });

  it('the custom interval is clamped when it is left', () => {
    show();
    act(() => openSettings('fileSaving'));
    const field = within(panel()).getByRole('spinbutton', { name: 'Custom interval' });
    fireEvent.change(field, { target: { value: '7200' } });
    fireEvent.blur(field);
    expect(field).toHaveValue(3600);
    fireEvent.change(field, { target: { value: '0.1' } });
    fireEvent.blur(field);
    expect(field).toHaveValue(0.3);
    expect(within(panel()).getByRole('button', { name: 'Instant (300ms)' })).toHaveAttribute('aria-pressed', 'true');
  });

  it('"Open backup folder" asks the backend at once', async () => {
    show();
    act(() => openSettings('fileSaving'));
    fireEvent.click(within(panel()).getByRole('button', { name: 'Open backup folder' }));
    await act(() => h.settle());
    expect(h.fake.callsTo('reveal_backup_folder')).toHaveLength(1);
    expect(dialog()).toBeInTheDocument();
  });

  it('keeps a board font that is no longer installed, labelled as missing', async () => {
    const typography = h.session.getState().boards[0]!.settings.typography;
    act(() =>
      h.dispatch({
        type: 'UPDATE_BOARD_SETTINGS',
        boardIndex: 0,
        settings: { typography: { ...typography, cards: { fontFamily: 'custom_gone', fontScale: 1.2 } } },
      }),
    );
    show();
    act(() => openSettings('typography'));
    const family = within(panel()).getByRole('combobox', { name: 'Cards: Font family' });
    expect(family).toHaveDisplayValue('custom_gone (missing)');
    expect(within(panel()).getAllByText('120 %').length).toBeGreaterThan(0);
    fireEvent.change(within(panel()).getByRole('combobox', { name: 'Double quotes' }), { target: { value: 'german' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));
    await act(() => h.settle());
    expect(h.session.getState().boards[0]!.settings.typography).toMatchObject({
      cards: { fontFamily: 'custom_gone', fontScale: 1.2 },
      doubleQuoteStyle: 'german',
    });
  });

  it('shows the wheel settings as percentages, disabled while smooth scrolling is off', () => {
    show();
    act(() => openSettings('scrolling'));
    const distance = within(panel()).getByRole('slider', { name: 'Distance' });
    expect(within(panel()).getByText('38 %')).toBeInTheDocument();
    expect(within(panel()).getByText('55 %')).toBeInTheDocument();
    fireEvent.change(distance, { target: { value: '0.5' } });
    expect(within(panel()).getByText('50 %')).toBeInTheDocument();
    fireEvent.click(within(panel()).getByRole('checkbox', { name: 'Smooth scrolling' }));
    expect(distance).toBeDisabled();
    expect(within(panel()).getByRole('slider', { name: 'Smoothing' })).toBeDisabled();
    fireEvent.click(within(panel()).getByRole('button', { name: 'Reset scrolling' }));
    expect(distance).toBeEnabled();
    expect(within(panel()).getByText('38 %')).toBeInTheDocument();
  });
  it('the UI size changes only with Save, within 80 % and 140 %, and the window mode applies at once', async () => {
    show();
    act(() => openSettings('appearance'));
    const size = within(panel()).getByRole('slider', { name: 'UI size' });
    fireEvent.change(size, { target: { value: '2' } });
    expect(within(panel()).getByText('140%')).toBeInTheDocument();
    fireEvent.change(size, { target: { value: '0.5' } });
    expect(within(panel()).getByText('80%')).toBeInTheDocument();
    fireEvent.change(size, { target: { value: '1.3' } });
    expect(within(panel()).getByText('130%')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(h.session.getState().appViewScale).toBe(1);

    act(() => openSettings('appearance'));
    fireEvent.change(within(panel()).getByRole('slider', { name: 'UI size' }), { target: { value: '1.2' } });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Column' }));
    fireEvent.click(within(panel()).getByRole('button', { name: 'Inside the app' }));
    expect(h.session.getState().windowMode).toBe('internal');
    fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));
    await act(() => h.settle());
    expect(h.session.getState()).toMatchObject({ appViewScale: 1.2, focusMode: 'column' });

    act(() => openSettings('appearance'));
    fireEvent.change(within(panel()).getByRole('slider', { name: 'UI size' }), { target: { value: '1.1' } });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Reset to 100%' }));
    expect(within(panel()).getByText('100%')).toBeInTheDocument();
  });

  it('welcome colours are saved normalised and the dimming slider waits for a mode', async () => {
    show();
    act(() => openSettings('appearance'));
    expect(within(panel()).getByRole('slider', { name: 'Dimming intensity' })).toBeDisabled();
    const panelColour = within(panel()).getByRole('textbox', { name: 'Dark Mode: Panel' });
    expect(panelColour).toHaveValue('#263243');
    fireEvent.change(panelColour, { target: { value: ' #AABBCC ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));
    await act(() => h.settle());
    expect(h.session.getState().settings.welcomeScreen.dark.panel).toBe('#aabbcc');
  });

  it('a board background typed in the theme rows generates the theme and warns when it reads badly', async () => {
    show();
    act(() => openSettings('boardTheme'));
    expect(panel()).toHaveTextContent('Set a board background color to generate the board theme.');
    const light = within(panel()).getByRole('textbox', { name: 'Light Mode: Board bg' });
    fireEvent.change(light, { target: { value: '#333' } });
    // Kept in the field with its warning, while the board still has no theme.
    expect(light).toHaveValue('#333');
    expect(panel()).toHaveTextContent('Invalid color value');
    expect(within(panel()).queryByRole('button', { name: 'Reset All' })).toBeNull();
    fireEvent.change(light, { target: { value: '#333333' } });
    expect(panel()).toHaveTextContent('This color may be too dark for light mode — text could be hard to read');
    expect(within(panel()).getByRole('button', { name: 'Recalculate' })).toBeInTheDocument();
    // The dark mode is derived for display while only light is stored.
    expect(within(panel()).getByRole('textbox', { name: 'Dark Mode: Board bg' })).not.toHaveValue('');
    fireEvent.click(within(panel()).getByRole('checkbox', { name: 'Show heading outline' }));
    fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));
    await act(() => h.settle());
    const settings = h.session.getState().boards[0]!.settings;
    expect(settings.theme.light?.boardBg).toBe('#333333');
    expect(settings.theme.dark?.boardBg).toMatch(/^#[0-9a-f]{6}$/);
    expect(settings.headingOutline?.enabled).toBe(true);
  });
  it('the palette opens the settings and each category, the document tools only with a file', () => {
    show();
    const commands = (state = h.session.getState()) => collectContributedCommands(testContext(state)).filter((c) => c.id.startsWith('settings.') || c.id === 'openSettings');
    const ids = commands().map((c) => c.id);
    expect(ids).toContain('settings.assets');
    expect(commands().find((c) => c.id === 'openSettings')?.keys).toEqual(['Ctrl+,']);
    expect(commands({ ...h.session.getState(), documentHandle: null }).map((c) => c.id)).not.toContain('settings.assets');
    const typography = commands().find((c) => c.id === 'settings.typography')!;
    expect(typography.title).toBe('Settings: Typography');
    act(() => typography.run(testContext(h.session.getState())));
    expect(panel()).toHaveAttribute('data-category', 'typography');
  });
  it('story cue types are added in Appearance, coloured in Board Theme and saved with their preferences', async () => {
    show();
    act(() => openSettings('appearance'));
    const name = within(panel()).getByRole('textbox', { name: 'New cue type' });
    fireEvent.change(name, { target: { value: 'GRP' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(panel()).toHaveTextContent('Use a unique uppercase name with letters, digits or underscores. GRP and END are reserved.');
    fireEvent.change(name, { target: { value: 'vfx' } });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Add' }));
    fireEvent.change(within(panel()).getByRole('combobox', { name: 'Cues in exports' }), { target: { value: 'omit' } });
    fireEvent.click(tab(/Board Theme/));
    fireEvent.change(within(panel()).getByLabelText('@VFX'), { target: { value: '#AA0011' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save settings' }));
    await act(() => h.settle());
    const settings = h.session.getState().settings;
    expect(settings.storyCues).toMatchObject({ VFX: { color: '#aa0011' } });
    expect(settings.storyCuePreferences.exportMode).toBe('omit');
  });
});
