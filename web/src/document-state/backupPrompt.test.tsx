import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createHarness, DOCUMENT, openIn, PATH, type Harness } from '../test/documentHarness';
import { BackupFailedPrompt } from './BackupFailedPrompt';

vi.mock('../editing', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../editing')>()),
  applyDocumentAction: (await import('../test/fakeEditing')).fakeApplyDocumentAction,
}));

let h: Harness;
beforeEach(() => {
  h = createHarness();
});
afterEach(() => h.dispose());

const PROLOGUE = 'A prologue that belongs to no board.';
const WITH_PROLOGUE = DOCUMENT.replace('\n# Plot', `\n${PROLOGUE}\n\n# Plot`);

async function failedBackup(text = DOCUMENT) {
  await openIn(h, text);
  render(<BackupFailedPrompt session={h.session} />);
  h.backend.saveBackupFailure = 'Permission denied (os error 13)';
  h.edit('words to keep');
  await act(() => h.advance(300));
  return screen.getByRole('alertdialog', { name: 'Backup Failed' });
}

async function click(name: string) {
  fireEvent.click(screen.getByRole('button', { name }));
  await act(() => h.settle());
}

describe('the backup-failure prompt', () => {
  it('opens with the message and the backend reason, and writes nothing', async () => {
    const dialog = await failedBackup();
    expect(dialog).toHaveTextContent(
      'The app could not create a backup before saving, so the original file was not overwritten.',
    );
    expect(dialog).toHaveTextContent('Permission denied (os error 13)');
    expect(h.backend.text(PATH)).not.toContain('words to keep');
    // No more attempts while the question is open.
    await act(() => h.advance(2000));
    expect(h.modelWrites()).toHaveLength(1);
  });

  it('Cancel closes it and keeps the changes unsaved', async () => {
    await failedBackup();
    await click('Cancel');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(h.session.getState().isDirty).toBe(true);
    await act(() => h.advance(2000));
    expect(h.modelWrites()).toHaveLength(1);
  });

  it('Save anyway writes without a backup', async () => {
    await failedBackup();
    await click('Save anyway');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(h.modelWrites().at(-1)).toMatchObject({ skipBackup: true });
    expect(h.backend.text(PATH)).toContain('* words to keep');
    expect(h.backend.backups).toEqual([]);
    expect(h.session.getState().isDirty).toBe(false);
  });

  it('Save anyway against a file that changed meanwhile ends in a conflict', async () => {
    await failedBackup();
    h.backend.seed(PATH, DOCUMENT.replace('first idea', 'changed elsewhere'));
    await click('Save anyway');
    expect(h.session.getState().fileConflict).toEqual({ kind: 'save-conflict' });
    expect(h.backend.text(PATH)).toContain('changed elsewhere');
  });

  it('Save a copy writes the changes to a new file and leaves the original alone', async () => {
    await failedBackup();
    const original = h.backend.text(PATH);
    h.backend.dialogAnswers.push('/docs/novel-backup-failed.md');
    await click('Save a copy');
    expect(h.backend.dialogRequests[0]).toMatchObject({ defaultPath: '/docs/novel-backup-failed.md' });
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(h.toasts).toContain('Saved a separate copy. The original file was not overwritten.');
    expect(h.backend.text('/docs/novel-backup-failed.md')).toContain('* words to keep');
    expect(h.backend.text('/docs/novel-backup-failed.md')).toContain('file_open: false');
    expect(h.backend.text(PATH)).toBe(original);
  });

  it('Save a copy with the dialog cancelled keeps the question open', async () => {
    await failedBackup();
    await click('Save a copy');
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save anyway' })).toBeEnabled();
    expect(h.toasts).toEqual([]);
  });
});

describe('a file holding text the model does not', () => {
  const BACKED_UP =
    'This file held text outside its boards, columns and cards. The saved file no longer has it; the backup made before the save keeps it.';

  it('keeps that text through the open marker and backs it up before the first save', async () => {
    await openIn(h, WITH_PROLOGUE);
    expect(h.backend.text(PATH)).toContain(PROLOGUE);
    h.edit('first save');
    await h.advance(300);
    expect(h.backend.backups).toHaveLength(1);
    expect(h.backend.backups[0]!.content).toContain(PROLOGUE);
    expect(h.toasts).toEqual([BACKED_UP]);
    h.edit('second save');
    await h.advance(300);
    expect(h.toasts).toEqual([BACKED_UP]);
  });

  it('waits for the next second before the next backup, which would otherwise replace that one', async () => {
    await openIn(h, WITH_PROLOGUE);
    h.edit('first save');
    await h.advance(300);
    const firstSecond = Math.floor(Date.now() / 1000);
    expect(h.modelWrites()).toHaveLength(1);
    h.edit('second save');
    await h.advance(300);
    expect(Math.floor(Date.now() / 1000)).toBe(firstSecond);
    expect(h.modelWrites()).toHaveLength(1);
    await h.advance(500);
    expect(h.modelWrites()).toHaveLength(2);
    expect(h.backend.backups.map((b) => b.content.includes(PROLOGUE))).toEqual([true, false]);
  });

  it('is backed up even when the writer chose Save anyway', async () => {
    await failedBackup(WITH_PROLOGUE);
    await click('Save anyway');
    expect(h.fake.callsTo('create_backup_file')).toEqual([
      { handle: { kind: 'path', path: PATH }, content: expect.stringContaining(PROLOGUE), backupRetention: 10 },
    ]);
    expect(h.backend.text(PATH)).toContain('* words to keep');
    expect(h.toasts).toEqual([BACKED_UP]);
  });

  it('is not written over when that backup fails too: the question comes back', async () => {
    h.backend.backupCommandFailure = 'Disk full';
    await failedBackup(WITH_PROLOGUE);
    await click('Save anyway');
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Disk full');
    expect(h.backend.text(PATH)).toContain(PROLOGUE);
    expect(h.toasts).toEqual([]);
  });
});
