import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initTranslations } from '../i18n';
import { AppRoot } from '../workspace';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from '../workspace/testSupport';
import { clearToasts } from '../workspace/toasts';

initTranslations('en');

let env: WorkspaceBackend;

beforeEach(() => {
  env = installWorkspaceBackend();
});

afterEach(() => {
  act(() => clearToasts());
  env.restore();
});

async function start() {
  const user = userEvent.setup();
  render(<AppRoot />);
  await screen.findByRole('button', { name: 'Open an existing Markdown file' });
  return user;
}

const workspaceShows = (board: string) => screen.findByRole('main', { name: board });

describe('the welcome screen without recent files', () => {
  it('offers nothing to reopen, starts on Open File and ignores Escape', async () => {
    const user = await start();
    const openRecent = screen.getByRole('button', { name: 'No recent file available yet' });
    expect(openRecent).toBeDisabled();
    expect(openRecent).toHaveTextContent('No recent file yet');
    expect(screen.getByRole('button', { name: 'Show recent files' })).toBeDisabled();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Open an existing Markdown file' })).toHaveFocus());
    await user.keyboard('{Escape}');
    expect(env.fake.callsTo('read_file_snapshot_with_scope')).toEqual([]);
    expect(screen.queryByText(/to reopen the recent file/)).not.toBeInTheDocument();
  });

  it('creates a new file through the save dialog and opens it for editing', async () => {
    const user = await start();
    env.backend.dialogAnswers.push('/docs/tessmarch.md');
    await user.click(screen.getByRole('button', { name: 'Create a new Markdown file' }));
    await workspaceShows('My Board');
    expect(env.backend.dialogRequests[0]).toMatchObject({ defaultPath: 'tessmarch.md' });
    await waitFor(() => expect(env.backend.text('/docs/tessmarch.md')).toContain('file_open: true'));
    expect(env.backend.text('/docs/tessmarch.md')).toContain('# My Board');
  });

  it('does nothing when the save dialog is cancelled', async () => {
    const user = await start();
    await user.click(screen.getByRole('button', { name: 'Create a new Markdown file' }));
    await waitFor(() => expect(env.backend.dialogRequests).toHaveLength(1));
    expect(screen.getByRole('button', { name: 'Create a new Markdown file' })).toBeEnabled();
    expect(env.fake.callsTo('write_file_with_scope')).toEqual([]);
  });

  it('opens a file chosen in the open dialog, offering Markdown and session files', async () => {
    env.backend.seed('/docs/hand.md', documentText({ board: 'Handwritten' }));
    env.openAnswers.push('/docs/hand.md');
    const user = await start();
    await user.click(screen.getByRole('button', { name: 'Open an existing Markdown file' }));
    await workspaceShows('Handwritten');
    expect(env.fake.callsTo('dialog.open')[0]).toEqual({
      filters: [
        { name: 'Markdown or Session', extensions: ['md', 'session.json'] },
        { name: 'Markdown', extensions: ['md'] },
        { name: 'Session', extensions: ['session.json', 'json'] },
      ],
    });
  });

  it('says so when the new file cannot be written', async () => {
    env.backend.dialogAnswers.push('/docs/new.md');
    env.fake.fail('write_file_with_scope', 'disk full');
    const user = await start();
    await user.click(screen.getByRole('button', { name: 'Create a new Markdown file' }));
    expect(await screen.findByText('The new file could not be created')).toBeInTheDocument();
  });
});

describe('the welcome screen with recent files', () => {
  beforeEach(() => {
    env.backend.seed('/docs/Zeta.md', documentText({ board: 'Zeta board' }));
    env.backend.seed('/docs/alpha.md', documentText({ board: 'Alpha board' }));
    env.seedRecent(['/docs/Zeta.md', '/DOCS/zeta.md', '/docs/alpha.md']);
  });

  it('names the most recent file, lists each file once and sorts by name', async () => {
    const user = await start();
    const openRecent = await screen.findByRole('button', { name: 'Open recent file Zeta.md' });
    await waitFor(() => expect(openRecent).toHaveFocus());
    await user.click(screen.getByRole('button', { name: 'Show recent files' }));
    const menu = screen.getByRole('menu', { name: 'Recent files' });
    const rows = () => within(menu).getAllByRole('menuitem').map((r) => r.querySelector('strong')!.textContent);
    expect(rows()).toEqual(['Zeta.md', 'alpha.md']);
    await waitFor(() => expect(within(menu).getAllByRole('menuitem')[0]).toHaveFocus());
    await user.click(within(menu).getByRole('button', { name: 'Name' }));
    expect(rows()).toEqual(['alpha.md', 'Zeta.md']);
    expect(screen.getByRole('button', { name: 'Open recent file Zeta.md' })).toBeInTheDocument();
  });

  it('opens the most recent file with Escape', async () => {
    const user = await start();
    await screen.findByRole('button', { name: 'Open recent file Zeta.md' });
    await user.keyboard('{Escape}');
    await workspaceShows('Zeta board');
  });

  it('opens the highlighted file in a new window with Enter when the toggle is on, staying here', async () => {
    const user = await start();
    await user.click(await screen.findByRole('button', { name: 'Show recent files' }));
    await user.keyboard('{ArrowRight}{ArrowRight}');
    expect(screen.getByRole('switch', { name: 'New window' })).toHaveFocus();
    await user.keyboard(' ');
    expect(screen.getByRole('switch', { name: 'New window' })).toHaveAttribute('aria-checked', 'true');
    await user.keyboard('{ArrowDown}{Enter}');
    await env.fake.waitForCall('window.create');
    const [created] = env.fake.callsTo('window.create') as Array<{ url: string }>;
    expect(created!.url).toContain('doc=1');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Open recent file Zeta.md' })).toBeInTheDocument();
  });

  it('closes the list on a press outside it, and on Escape giving its button the focus', async () => {
    const user = await start();
    const more = await screen.findByRole('button', { name: 'Show recent files' });
    await user.click(more);
    await user.click(document.body);
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    await user.click(more);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    await waitFor(() => expect(more).toHaveFocus());
    expect(screen.queryByRole('main')).not.toBeInTheDocument();
  });

  it('reads the list again when another window changes project files', async () => {
    await start();
    await screen.findByRole('button', { name: 'Open recent file Zeta.md' });
    env.seedRecent(['/docs/alpha.md']);
    act(() => env.fake.emitEvent('project-files:changed', null));
    expect(await screen.findByRole('button', { name: 'Open recent file alpha.md' })).toBeInTheDocument();
  });

  it('reports a recent file that is gone', async () => {
    env.seedRecent(['/docs/gone.md']);
    const user = await start();
    await user.click(await screen.findByRole('button', { name: 'Open recent file gone.md' }));
    expect(await screen.findByText(/^Could not open file: read_file_content failed/)).toBeInTheDocument();
  });
});

describe('a file marked open elsewhere', () => {
  const HELD = documentText({ fileOpen: true, board: 'Held board' });
  beforeEach(() => {
    env.backend.seed('/docs/held.md', HELD);
    env.seedRecent(['/docs/held.md']);
  });

  async function ask() {
    const user = await start();
    await user.click(await screen.findByRole('button', { name: 'Open recent file held.md' }));
    await screen.findByRole('alertdialog', { name: 'File May Be Open Elsewhere' });
    return user;
  }

  it('asks first, and Cancel leaves the welcome screen as it was', async () => {
    const user = await ask();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Open recent file held.md' })).toBeInTheDocument();
    expect(env.backend.text('/docs/held.md')).toBe(HELD);
  });

  it('starts on Cancel and answers Escape with it', async () => {
    const user = await ask();
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    expect(env.backend.text('/docs/held.md')).toBe(HELD);
  });

  it('opens read-only on request and never writes the file', async () => {
    const user = await ask();
    await user.click(screen.getByRole('button', { name: 'Open Read-Only' }));
    await workspaceShows('Held board');
    expect(document.querySelector('.header-banner-read-only')).not.toBeNull();
    expect(env.fake.callsTo('write_file_if_unmodified')).toEqual([]);
  });

  it('opens for editing on Open Anyway, the file keeping its marker', async () => {
    const user = await ask();
    await user.click(screen.getByRole('button', { name: 'Open Anyway' }));
    await workspaceShows('Held board');
    expect(document.querySelector('.header-banner-read-only')).toBeNull();
    expect(env.backend.text('/docs/held.md')).toContain('file_open: true');
  });

  it('opens read-only without asking while the read-only switch is on', async () => {
    const user = await start();
    const toggle = screen.getByRole('button', { name: /Open Files as Read-Only/ });
    await user.click(toggle);
    expect(toggle).toHaveAttribute('aria-pressed', 'true');
    expect(toggle).toHaveAttribute('title', 'Read-only mode enabled - click to allow editing');
    await user.click(screen.getByRole('button', { name: 'Open recent file held.md' }));
    await workspaceShows('Held board');
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    expect(env.fake.callsTo('write_file_if_unmodified')).toEqual([]);
  });
});

describe('the workspace after opening', () => {
  it('sets the window title and opens help with F1 only while a document is open', async () => {
    env.backend.seed('/docs/novel.md', documentText({ board: 'Plot' }));
    env.seedRecent(['/docs/novel.md']);
    const user = await start();
    await user.keyboard('{F1}');
    expect(screen.queryByRole('dialog', { name: 'Help' })).not.toBeInTheDocument();
    await user.click(await screen.findByRole('button', { name: 'Open recent file novel.md' }));
    await workspaceShows('Plot');
    await waitFor(() => expect(env.fake.callsTo('window.set_title').at(-1)).toEqual({ title: 'Plot — novel.md' }));
    await user.keyboard('{F1}');
    expect(screen.getByRole('dialog', { name: 'Help' })).toBeInTheDocument();
    await user.keyboard('{F1}');
    expect(screen.queryByRole('dialog', { name: 'Help' })).not.toBeInTheDocument();
  });

  it('switches the theme from the welcome screen and remembers it', async () => {
    const user = await start();
    await user.click(screen.getByRole('button', { name: 'Switch to dark mode' }));
    expect(screen.getByRole('button', { name: 'Switch to light mode' })).toBeInTheDocument();
    expect(localStorage.getItem('kanban_theme')).toBe('dark');
    expect(document.documentElement).toHaveClass('dark');
  });
});
