import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { messageDialog, openFileDialog, openFilesDialog, saveFileDialog } from '.';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
});
afterEach(() => fake.restore());

describe('file dialogs', () => {
  it.each([
    { name: 'one path', answer: '/d/a.md', one: '/d/a.md', all: ['/d/a.md'] },
    { name: 'several paths', answer: ['/d/a.md', '/d/b.md'], one: '/d/a.md', all: ['/d/a.md', '/d/b.md'] },
    { name: 'a cancelled dialog', answer: null, one: null, all: [] },
    { name: 'an empty path', answer: '', one: null, all: [] },
  ])('reads $name', async ({ answer, one, all }) => {
    fake.answer('dialog.open', () => answer);
    await expect(openFileDialog({ title: 'Open' })).resolves.toEqual(one);
    await expect(openFilesDialog()).resolves.toEqual(all);
    expect(fake.callsTo('dialog.open')[1]).toEqual({ multiple: true });
  });

  it('answers null for a cancelled save dialog and passes refusals on', async () => {
    fake.answer('dialog.save', () => null);
    await expect(saveFileDialog({ defaultPath: '/d/a-copy.md' })).resolves.toBeNull();
    fake.fail('dialog.save', 'Command dialog.save not allowed by ACL');
    await expect(saveFileDialog()).rejects.toBe('Command dialog.save not allowed by ACL');
  });
});

describe('messageDialog', () => {
  it('answers the pressed label, or null when dismissed', async () => {
    fake.answer('dialog.message', ({ buttons }) => buttons[1]);
    await expect(messageDialog({ message: 'Discard?', buttons: ['Keep', 'Discard'] })).resolves.toBe('Discard');
    fake.answer('dialog.message', () => null);
    await expect(messageDialog({ message: 'Discard?' })).resolves.toBeNull();
  });
});
