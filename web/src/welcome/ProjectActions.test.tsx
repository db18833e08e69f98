import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { RenamePlan } from '../bridge';
import { pathHandle } from '../document-handle';
import { initTranslations } from '../i18n';
import { collectContributedCommands } from '../command-palette';
import { testContext } from '../command-palette/testing';
import { AppRoot } from '../workspace';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from '../workspace/testSupport';
import { clearToasts } from '../workspace/toasts';

initTranslations('en');

let env: WorkspaceBackend;
beforeEach(() => {
  env = installWorkspaceBackend();
  env.backend.seed('/books/Novel.md', documentText({ board: 'Novel board' }));
  env.seedRecent(['/books/Novel.md', '/books/Work.SESSION.JSON']);
});
afterEach(() => {
  act(() => clearToasts());
  env.restore();
});

const plan = (newName: string, extra: Partial<RenamePlan> = {}): RenamePlan => ({
  sourcePath: '/books/Novel.md',
  targetPath: `/books/${newName}.md`,
  newName,
  moves: [
    { source: '/books/Novel.md', target: `/books/${newName}.md`, kind: 'document' },
    { source: '/books/assets/doc-novel', target: `/books/assets/doc-${newName.toLowerCase()}`, kind: 'assets' },
  ],
  documentContent: '[me](Novel.md)\n',
  sessionContent: null,
  ...extra,
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

async function start() {
  const user = userEvent.setup();
  render(<AppRoot />);
  await screen.findByRole('button', { name: 'Open recent file Novel.md' });
  return user;
}

async function openRename(user: ReturnType<typeof userEvent.setup>, row = 'Novel.md') {
  await user.click(screen.getByRole('button', { name: 'Show recent files' }));
  await user.click(within(screen.getByRole('menu', { name: 'Recent files' })).getByRole('button', { name: `Actions for ${row}` }));
  await user.click(await screen.findByRole('menuitem', { name: 'Rename' }));
  return screen.findByRole('dialog', { name: 'Rename project or session' });
}

const planCalls = () => env.fake.callsTo('plan_project_rename') as Array<{ newName: string }>;

describe('the rename dialog', () => {
  it('starts with the base name selected and the submit inactive, and plans nothing for the same name', async () => {
    env.fake.answer('plan_project_rename', ({ newName }: { newName: string }) => plan(newName));
    const user = await start();
    const dialog = await openRename(user);
    const field = within(dialog).getByRole('textbox', { name: 'New name (without extension)' }) as HTMLInputElement;
    await waitFor(() => expect(field).toHaveFocus());
    await waitFor(() => expect([field.selectionStart, field.selectionEnd]).toEqual([0, 5]));
    expect(within(dialog).getByText('.md')).toBeInTheDocument();
    expect(dialog).toHaveAttribute('aria-labelledby', 'rename-project-title');
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    const submit = within(dialog).getByRole('button', { name: 'Rename' });
    expect(submit).toBeDisabled();
    await user.type(field, 'X');
    await user.type(field, '{Backspace}');
    await new Promise((r) => setTimeout(r, 300));
    expect(planCalls()).toEqual([]);
    expect(submit).toBeDisabled();
    await user.clear(field);
    await user.type(field, '   ');
    await new Promise((r) => setTimeout(r, 300));
    expect(planCalls()).toEqual([]);
    expect(submit).toBeDisabled();
  });

  it('plans once after typing stops, takes only the newest answer and lists the moves', async () => {
    const answers: Array<ReturnType<typeof deferred<RenamePlan>>> = [];
    env.fake.answer('plan_project_rename', () => {
      const d = deferred<RenamePlan>();
      answers.push(d);
      return d.promise;
    });
    const user = await start();
    const dialog = await openRename(user);
    const field = within(dialog).getByRole('textbox');
    await user.clear(field);
    await user.type(field, 'Sag');
    await waitFor(() => expect(planCalls()).toEqual([expect.objectContaining({ newName: 'Sag' })]));
    await user.type(field, 'a');
    await waitFor(() => expect(planCalls()).toHaveLength(2));
    expect(planCalls()[1]!.newName).toBe('Saga');
    await act(async () => answers[1]!.resolve(plan('Saga')));
    await act(async () => answers[0]!.resolve(plan('Sag')));
    const moves = within(dialog).getByRole('list', { name: 'Renamed with it' });
    expect(within(moves).getAllByRole('listitem').map((li) => li.textContent)).toEqual(['DocumentNovel.md → Saga.md', 'Asset folderassets/doc-novel → assets/doc-saga']);
    expect(within(dialog).getByText('Paths to the old name were found and will be updated.')).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: 'Rename' })).toBeEnabled();
  });

  it('plans once more when submitted before the answer, then renames with that plan', async () => {
    env.fake.answer('plan_project_rename', ({ newName }: { newName: string }) => plan(newName, { round: planCalls().length }));
    const renamed = deferred<unknown>();
    env.fake.answer('execute_project_rename', () => renamed.promise);
    const user = await start();
    const dialog = await openRename(user);
    const field = within(dialog).getByRole('textbox');
    await user.clear(field);
    await user.type(field, 'Saga{Enter}');
    const submit = await within(dialog).findByRole('button', { name: 'Working…' });
    expect(submit).toBeDisabled();
    expect(field).toBeDisabled();
    expect(dialog).toHaveAttribute('aria-busy', 'true');
    await env.fake.waitForCall('execute_project_rename');
    const [sent] = env.fake.callsTo('execute_project_rename') as Array<{ plan: RenamePlan; document: string | null }>;
    expect(sent!.plan).toMatchObject({ newName: 'Saga', round: 1 });
    expect(sent!.document).toBe('[me](Saga.md)\n');
    await act(async () => renamed.resolve(pathHandle('/books/Saga.md')));
    expect(await screen.findByText('Renamed to Saga.md')).toBeInTheDocument();
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    // The renamed file took the old one's place in the recent list.
    await waitFor(() => expect(screen.getByRole('button', { name: 'Open recent file Saga.md' })).toHaveFocus());
  });

  it('keeps a failed rename in the alert while the same name is planned again, until the user types', async () => {
    env.fake.answer('plan_project_rename', ({ newName }: { newName: string }) => plan(newName));
    env.fake.fail('execute_project_rename', 'Rename failed and nothing was changed: the disk is busy');
    const user = await start();
    const dialog = await openRename(user);
    const field = within(dialog).getByRole('textbox');
    await user.clear(field);
    await user.type(field, 'Saga');
    const submit = within(dialog).getByRole('button', { name: 'Rename' });
    await waitFor(() => expect(submit).toBeEnabled());
    await user.click(submit);
    const alert = await within(dialog).findByRole('alert');
    expect(alert).toHaveTextContent('Rename failed and nothing was changed: the disk is busy');
    await waitFor(() => expect(planCalls()).toHaveLength(2));
    expect(planCalls()[1]!.newName).toBe('Saga');
    await waitFor(() => expect(submit).toBeEnabled());
    expect(within(dialog).getByRole('alert')).toHaveTextContent('the disk is busy');
    await waitFor(() => expect(field).toHaveFocus());
    await user.type(field, 'x');
    expect(within(dialog).queryByRole('alert')).not.toBeInTheDocument();
  });

  it('shows a planning refusal and keeps the submit inactive until the name changes', async () => {
    env.fake.answer('plan_project_rename', ({ newName }: { newName: string }) => {
      if (newName === 'Taken') throw 'A file named Taken.md already exists';
      return plan(newName);
    });
    const user = await start();
    const dialog = await openRename(user);
    const field = within(dialog).getByRole('textbox');
    await user.clear(field);
    await user.type(field, 'Taken');
    expect(await within(dialog).findByRole('alert')).toHaveTextContent('A file named Taken.md already exists');
    expect(within(dialog).getByRole('button', { name: 'Rename' })).toBeDisabled();
  });

  it('for a session shows its hint and extension as written, without the checkbox', async () => {
    env.fake.answer('plan_project_rename', () => plan('x'));
    const user = await start();
    const dialog = await openRename(user, 'Work.SESSION.JSON');
    expect(within(dialog).getByText('.SESSION.JSON')).toBeInTheDocument();
    expect(within(dialog).getByText(/Only the session file is renamed/)).toBeInTheDocument();
    expect(within(dialog).queryByRole('checkbox')).not.toBeInTheDocument();
  });

  it('keeps Tab inside the dialog and closes on a press on the backdrop', async () => {
    const user = await start();
    const dialog = await openRename(user);
    const field = within(dialog).getByRole('textbox');
    await waitFor(() => expect(field).toHaveFocus());
    await user.tab({ shift: true });
    expect(within(dialog).getByRole('button', { name: 'Cancel' })).toHaveFocus();
    await user.tab();
    expect(field).toHaveFocus();
    await user.tab();
    expect(within(dialog).getByRole('checkbox')).toHaveFocus();
    await user.pointer({ keys: '[MouseLeft]', target: document.querySelector('.tm-dialog-backdrop')! });
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('closes on Escape and gives Open Recent the focus', async () => {
    const user = await start();
    await openRename(user);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Open recent file Novel.md' })).toHaveFocus());
    expect(screen.queryByRole('main')).not.toBeInTheDocument();
  });
});

describe('the actions menu', () => {
  it('opens with Shift+F10 on the highlighted row, moves with Home, End and Tab, and gives focus back', async () => {
    const user = await start();
    await user.click(screen.getByRole('button', { name: 'Show recent files' }));
    const list = screen.getByRole('menu', { name: 'Recent files' });
    const row = within(list).getAllByRole('menuitem')[0]!;
    await waitFor(() => expect(row).toHaveFocus());
    await user.keyboard('{Shift>}{F10}{/Shift}');
    const duplicate = await screen.findByRole('menuitem', { name: 'Duplicate' });
    const rename = screen.getByRole('menuitem', { name: 'Rename' });
    await waitFor(() => expect(duplicate).toHaveFocus());
    await user.keyboard('{End}');
    expect(rename).toHaveFocus();
    await user.keyboard('{Home}');
    expect(duplicate).toHaveFocus();
    await user.keyboard('{Tab}');
    expect(rename).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('menuitem', { name: 'Duplicate' })).not.toBeInTheDocument();
    expect(screen.getByRole('menu', { name: 'Recent files' })).toBeInTheDocument();
    await waitFor(() => expect(row).toHaveFocus());
  });

  it('is not offered for a file that is no project, whose right click stays the page\'s', async () => {
    env.seedRecent(['/books/notes.txt', '/books/Novel.md']);
    const user = userEvent.setup();
    render(<AppRoot />);
    const openRecent = await screen.findByRole('button', { name: 'Open recent file notes.txt' });
    expect(openRecent).not.toHaveAttribute('title');
    await user.click(screen.getByRole('button', { name: 'Show recent files' }));
    const list = screen.getByRole('menu', { name: 'Recent files' });
    const [notes] = within(list).getAllByRole('menuitem');
    expect(within(notes!).queryByRole('button')).not.toBeInTheDocument();
    // Nothing of this screen takes the right click; the window's own rule for the page's menu applies.
    const seen: boolean[] = [];
    const look = (e: Event) => seen.push(e.defaultPrevented);
    notes!.parentElement!.addEventListener('contextmenu', look);
    fireEvent.contextMenu(notes!);
    notes!.parentElement!.removeEventListener('contextmenu', look);
    expect(seen).toEqual([false]);
    expect(screen.queryByRole('menuitem', { name: 'Duplicate' })).not.toBeInTheDocument();
    expect(within(list).getByRole('button', { name: 'Actions for Novel.md' })).toHaveAttribute('title', 'File actions — right-click or press Shift+F10');
  });

  it('opens from Open Recent with the ContextMenu key', async () => {
    const user = await start();
    const openRecent = screen.getByRole('button', { name: 'Open recent file Novel.md' });
    expect(openRecent).toHaveAttribute('title', 'File actions — right-click or press Shift+F10');
    await waitFor(() => expect(openRecent).toHaveFocus());
    await user.keyboard('{ContextMenu}');
    await waitFor(() => expect(screen.getByRole('menuitem', { name: 'Duplicate' })).toHaveFocus());
    await user.keyboard('{Escape}');
    await waitFor(() => expect(openRecent).toHaveFocus());
  });

  it('keeps the menu open with both items active after a failed duplicate', async () => {
    env.fake.answer('plan_project_duplicate', () => {
      throw 'Nothing to duplicate';
    });
    const user = await start();
    await user.click(screen.getByRole('button', { name: 'Show recent files' }));
    await user.click(within(screen.getByRole('menu', { name: 'Recent files' })).getByRole('button', { name: 'Actions for Novel.md' }));
    await user.click(await screen.findByRole('menuitem', { name: 'Duplicate' }));
    expect(await screen.findByText('Could not duplicate the file: Nothing to duplicate')).toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole('menuitem', { name: 'Duplicate' })).not.toHaveAttribute('aria-disabled', 'true'));
    expect(screen.getByRole('menuitem', { name: 'Rename' })).not.toHaveAttribute('aria-disabled', 'true');
  });

  it('puts a duplicate first in the list and says so', async () => {
    env.fake.answer('plan_project_duplicate', () => ({ sourcePath: '/books/Novel.md', targetPath: '/books/Novel copy.md', knownPaths: [], documents: { '/books/Novel.md': '/books/Novel copy.md' }, entries: [] }));
    env.fake.answer('execute_project_duplicate', () => ({ handle: pathHandle('/books/Novel copy.md'), content: '', revision: { hash: 'h', size: 0, mtimeMs: 0 } }));
    const user = await start();
    await user.pointer({ keys: '[MouseRight]', target: screen.getByRole('button', { name: 'Open recent file Novel.md' }) });
    await user.click(await screen.findByRole('menuitem', { name: 'Duplicate' }));
    expect(await screen.findByText('Created Novel copy.md')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Open recent file Novel copy.md' })).toBeInTheDocument();
    expect(screen.queryByRole('menuitem', { name: 'Duplicate' })).not.toBeInTheDocument();
  });
});

describe('the palette commands', () => {
  const choices = (id: string) => {
    const ctx = testContext();
    const parent = collectContributedCommands(ctx).find((c) => c.id === id)!;
    return { parent, ctx, subs: parent.subCommands!(ctx) };
  };

  it('offer one choice per project in the sort order shown, and none while the rename dialog is open', async () => {
    env.backend.seed('/books/Alpha.md', documentText({ board: 'Alpha' }));
    env.seedRecent(['/books/Novel.md', '/books/Work.SESSION.JSON', '/books/Alpha.md']);
    const user = await start();
    const { parent, ctx, subs } = choices('duplicateRecentFile');
    expect(parent).toMatchObject({ title: 'Duplicate recent project or session…', availableOnStartScreen: true, keepPaletteOpen: true, section: 'document' });
    expect(parent.keywords).toEqual(['duplicate', 'file', 'project', 'session', 'recent']);
    expect(parent.isAvailable(ctx)).toBe(true);
    expect(subs.map((c) => [c.id, c.title, c.description])).toEqual([
      ['duplicateRecentFile:/books/Novel.md', 'Duplicate: Novel.md', '/books/Novel.md'],
      ['duplicateRecentFile:/books/Work.SESSION.JSON', 'Duplicate: Work.SESSION.JSON', '/books/Work.SESSION.JSON'],
      ['duplicateRecentFile:/books/Alpha.md', 'Duplicate: Alpha.md', '/books/Alpha.md'],
    ]);

    await user.click(screen.getByRole('button', { name: 'Show recent files' }));
    await user.click(within(screen.getByRole('menu', { name: 'Recent files' })).getByRole('button', { name: 'Name' }));
    expect(choices('renameRecentFile').subs.map((c) => c.title)).toEqual(['Rename: Alpha.md', 'Rename: Novel.md', 'Rename: Work.SESSION.JSON']);

    act(() => choices('renameRecentFile').subs[1]!.run(testContext()));
    await screen.findByRole('dialog', { name: 'Rename project or session' });
    const open = choices('duplicateRecentFile');
    expect(open.parent.isAvailable(open.ctx)).toBe(false);
    expect(open.subs.every((c) => !c.isAvailable(open.ctx))).toBe(true);
  });
});
