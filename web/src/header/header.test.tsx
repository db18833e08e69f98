import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readFrontMatter } from '../document';
import { AppProvider } from '../document-state';
import { createHarness, openIn, PATH, type Harness } from '../test/documentHarness';
import { fileButtonText, toolbarFolderText } from './fileDisplay';
import { Header } from './Header';
import { goHome, reloadFromDisk } from './headerFlows';
import { homeQuestion, reloadStep } from './homeDecision';
import { saveStatusOf } from './saveStatus';

describe('what the header shows', () => {
  it.each([
    { path: '/Users/ann/Novels/Draft/book.md', breadcrumb: true, button: '/ / Users / ann / Novels / Draft / book.md', folder: '/ / … / Draft / ' },
    { path: '/Users/ann/book.md', breadcrumb: true, button: '/ / Users / ann / book.md', folder: '/ / … / ann / ' },
    { path: 'notes/book.md', breadcrumb: true, button: 'notes / book.md', folder: 'notes / ' },
    { path: '/Users/ann/book.md', breadcrumb: false, button: 'book.md', folder: '' },
  ])('file display of $path (breadcrumb $breadcrumb)', ({ path, breadcrumb, button, folder }) => {
    expect(fileButtonText(path, breadcrumb)).toBe(button);
    expect(toolbarFolderText(path, breadcrumb)).toBe(folder);
  });

  it.each([
    { state: { readOnly: true, fileConflict: { kind: 'save-conflict' as const }, isDirty: true }, status: 'readOnly' },
    { state: { readOnly: false, fileConflict: { kind: 'external-change' as const }, isDirty: true }, status: 'syncBlocked' },
    { state: { readOnly: false, fileConflict: null, isDirty: true }, status: 'unsaved' },
    { state: { readOnly: false, fileConflict: null, isDirty: false }, status: 'saved' },
  ])('save status $status', ({ state, status }) => {
    expect(saveStatusOf(state)).toBe(status);
  });

  it.each([
    { name: 'a draft comes first', state: { readOnly: true, isDirty: true, fileConflict: null }, draft: true, question: 'draft' },
    { name: 'read-only and dirty', state: { readOnly: true, isDirty: true, fileConflict: null }, draft: false, question: 'readOnlyDirty' },
    { name: 'dirty before a conflict', state: { readOnly: false, isDirty: true, fileConflict: { kind: 'save-conflict' as const } }, draft: false, question: 'dirty' },
    { name: 'a conflict alone', state: { readOnly: false, isDirty: false, fileConflict: { kind: 'save-conflict' as const } }, draft: false, question: 'conflict' },
    { name: 'nothing to ask', state: { readOnly: false, isDirty: false, fileConflict: null }, draft: false, question: null },
  ])('the way home asks: $name', ({ state, draft, question }) => {
    expect(homeQuestion(state, draft)).toBe(question);
  });

  it.each([
    { forced: false, confirmed: false, dirty: true, revisionChanged: true, step: 'conflict' },
    { forced: false, confirmed: false, dirty: true, revisionChanged: false, step: 'confirm' },
    { forced: true, confirmed: false, dirty: false, revisionChanged: false, step: 'confirm' },
    { forced: true, confirmed: true, dirty: true, revisionChanged: true, step: 'load' },
    { forced: false, confirmed: false, dirty: false, revisionChanged: false, step: 'upToDate' },
    { forced: false, confirmed: false, dirty: false, revisionChanged: true, step: 'load' },
  ])('reload: forced $forced, dirty $dirty, changed $revisionChanged → $step', ({ step, ...input }) => {
    expect(reloadStep(input)).toBe(step);
  });
});

describe('the header flows', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h);
  });
  afterEach(() => h.dispose());
  const never = async () => false;

  it('reloading a clean file that did not change only says so', async () => {
    await reloadFromDisk(h.session, never);
    expect(h.toasts).toEqual(['Already up to date']);
  });

  it('reloading a dirty window whose file changed gives the conflict and keeps both versions', async () => {
    h.edit('my version');
    h.backend.seed(PATH, h.backend.text(PATH)!.replace('first idea', 'their version'));
    await reloadFromDisk(h.session, never);
    expect(h.session.getState().fileConflict).toEqual({ kind: 'external-change' });
    expect(h.session.getState().boards[0]!.columns[0]!.items[0]!.text).toBe('my version');
    expect(h.backend.text(PATH)).toContain('their version');
  });

  it('a forced reload replaces the window with the file once confirmed', async () => {
    h.edit('my version');
    let asked = 0;
    await reloadFromDisk(h.session, async () => ++asked > 0, true);
    expect(asked).toBe(1);
    expect(h.session.getState().boards[0]!.columns[0]!.items[0]!.text).toBe('first idea');
    expect(h.session.getState().isDirty).toBe(false);
  });

  it('Save & Close on the way home, with the file changed on disk, stays with the conflict', async () => {
    h.edit('mine');
    h.backend.seed(PATH, h.backend.text(PATH)!.replace('first idea', 'theirs'));
    expect(await goHome(h.session, true)).toBe(false);
    await h.settle();
    expect(h.session.getState().documentHandle).not.toBeNull();
    expect(h.session.getState().fileConflict).toEqual({ kind: 'save-conflict' });
  });

  it('going home from a clean document releases its marker', async () => {
    expect(await goHome(h.session, false)).toBe(true);
    expect(readFrontMatter(h.backend.text(PATH)!).fileOpen).toBe(false);
    expect(h.session.getState().documentHandle).toBeNull();
  });

  it('every toolbar control draws an icon and keeps its name', () => {
    render(
      <AppProvider session={h.session}>
        <Header />
      </AppProvider>,
    );
    const names = ['Return to start screen', 'Reload from disk', 'Find & Replace', 'Sort cards', 'Smaller text', 'Column width', 'Counts', 'Read View', 'Dimming', 'Switch theme', 'Settings', 'Help', 'All toolbar commands', 'Header layout'];
    for (const name of names) {
      const button = screen.getByRole('button', { name });
      expect(button.querySelector('svg'), name).not.toBeNull();
      expect(button).toHaveAttribute('title', name);
      expect(button.textContent, name).toBe('');
    }
    expect(screen.getByRole('button', { name: 'Help' })).toHaveAttribute('aria-keyshortcuts', 'F1');
  });

  it('the header shows the file, its status and, in conflict, the banner', () => {
    render(
      <AppProvider session={h.session}>
        <Header />
      </AppProvider>,
    );
    expect(screen.getByRole('button', { name: 'novel.md' })).toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent('Saved');
    act(() => h.edit('changed'));
    expect(screen.getByRole('status')).toHaveTextContent('Unsaved');
    act(() => h.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' }));
    const banner = screen.getByRole('alert');
    expect(within(banner).getByRole('button', { name: 'Overwrite original' })).toBeEnabled();
    fireEvent.click(screen.getByRole('button', { name: 'Return to start screen' }));
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Close this document?');
  });
});
