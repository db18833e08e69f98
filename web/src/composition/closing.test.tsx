import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import CompositionApp from '../entries/CompositionApp';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { createHarness, DOCUMENT, HANDLE, openIn, PATH, type Harness } from '../test/documentHarness';
import { saveBeforeClose } from './closeFlow';

let h: Harness;
afterEach(() => h.dispose());

describe('saving before a composition window closes', () => {
  it('saves a dirty document and lets the window close', async () => {
    h = createHarness();
    await openIn(h);
    h.edit('rewritten idea');
    expect(await saveBeforeClose(h.session)).toEqual({ kind: 'close' });
    expect(h.backend.text(PATH)).toContain('rewritten idea');
  });

  it('keeps the window open, and the file as it is, when the file changed on disk', async () => {
    h = createHarness();
    await openIn(h);
    h.edit('rewritten idea');
    h.backend.seed(PATH, DOCUMENT.replace('first idea', 'changed elsewhere'));
    expect(await saveBeforeClose(h.session)).toEqual({ kind: 'stay', reason: 'conflict' });
    expect(h.backend.text(PATH)).toContain('changed elsewhere');
    expect(h.session.getState().fileConflict).toMatchObject({ kind: 'save-conflict' });
    expect(await saveBeforeClose(h.session)).toEqual({ kind: 'stay', reason: 'conflict' });
  });

  it('keeps the window open when the backup before the save fails', async () => {
    h = createHarness();
    await openIn(h);
    h.edit('rewritten idea');
    h.backend.saveBackupFailure = 'disk full';
    const outcome = await saveBeforeClose(h.session);
    expect(outcome).toMatchObject({ kind: 'stay', reason: 'failed' });
    expect(h.backend.text(PATH)).toContain('first idea');
  });

  it('closes a clean document without writing', async () => {
    h = createHarness();
    await openIn(h);
    expect(await saveBeforeClose(h.session)).toEqual({ kind: 'close' });
    expect(h.modelWrites()).toHaveLength(0);
  });
});

describe('the composition window', () => {
  it('stays open with the conflict shown, and a second close closes it without saving', async () => {
    h = createHarness();
    h.backend.seed(PATH, DOCUMENT);
    for (const cmd of ['event.emit', 'event.emit_to', 'sync_window_menu_entry', 'window.set_title', 'close_window', 'window.set_always_on_top']) h.fake.answer(cmd, () => null);
    render(<CompositionApp initialHandle={HANDLE} initialTarget={{ boardIndex: 0, boardName: 'Plot', columnIndex: 0, columnName: 'Ideas' }} />);
    await h.settle();
    await vi.waitFor(() => expect(screen.getByRole('toolbar', { name: 'Composition controls' })).toBeTruthy());
    expect(screen.getByText('first idea')).toBeTruthy();
    expect(h.backend.text(PATH)).toContain('file_open: false');
    const card = screen.getByText('first idea').closest<HTMLElement>('[data-card-root]')!;
    fireEvent.doubleClick(card);
    const field = within(card).getByRole('textbox', { name: 'Card text' });
    fireEvent.change(field, { target: { value: 'written in composition' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await h.settle();
    // The file changes behind the window's back before it closes.
    h.backend.seed(PATH, DOCUMENT.replace('first idea', 'changed elsewhere'));
    const requestClose = async () => {
      await act(async () => {
        h.fake.emitEvent(CLOSE_REQUESTED_EVENT, null, '');
        await h.settle();
      });
    };
    await requestClose();
    expect(h.fake.callsTo('close_window')).toHaveLength(0);
    expect(screen.getByRole('alert').textContent).toMatch(/changed on disk/);
    expect(h.backend.text(PATH)).toContain('changed elsewhere');
    await requestClose();
    expect(h.fake.callsTo('close_window')).toHaveLength(1);
    expect(h.backend.text(PATH)).toContain('changed elsewhere');
  });
});
