import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readFrontMatter } from '../document';
import { AppProvider } from '../document-state';
import { createHarness, openIn, PATH, type Harness } from '../test/documentHarness';
import { ExitFlow } from './exitFlow';
import { ExitFlowHost } from './ExitFlowHost';
import { QuitCoordinator } from './quitCoordinator';
import { registerStoryMapFlusher } from './storyMapFlush';

let h: Harness;
beforeEach(() => {
  h = createHarness();
  h.fake.answer('quit_app', () => null);
  h.fake.answer('close_window', () => null);
  for (const cmd of ['window.show', 'window.unminimize', 'window.set_focus', 'window.set_always_on_top']) h.fake.answer(cmd, () => null);
});
afterEach(() => h.dispose());

const markedOpen = () => readFrontMatter(h.backend.text(PATH)!).fileOpen;

function flowFor(label = 'main', extra: Partial<ConstructorParameters<typeof ExitFlow>[0]> = {}) {
  return new ExitFlow({ session: h.session, windowLabel: label, isInlineEditOpen: () => false, ...extra });
}

describe('the exit flow of one window', () => {
  it('a clean document releases its marker and quits', async () => {
    await openIn(h);
    expect(markedOpen()).toBe(true);
    await flowFor().request('quit');
    await h.settle();
    expect(markedOpen()).toBe(false);
    expect(h.fake.callsTo('quit_app')).toHaveLength(1);
  });

  it('a dirty document asks; Save & Quit writes the edit with the marker cleared', async () => {
    await openIn(h);
    h.edit('rewritten idea');
    const flow = flowFor();
    await flow.request('quit');
    expect(flow.view.getState().dialog).toEqual({ kind: 'quit', readOnly: false });
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
    await flow.save();
    await h.settle();
    expect(h.backend.text(PATH)).toContain('rewritten idea');
    expect(markedOpen()).toBe(false);
    expect(h.fake.callsTo('quit_app')).toHaveLength(1);
  });

  it("Don't Save keeps the file as it was, marker aside", async () => {
    await openIn(h);
    h.edit('thrown away');
    const flow = flowFor('doc-7');
    await flow.request('close');
    await flow.dontSave();
    await h.settle();
    expect(h.backend.text(PATH)).not.toContain('thrown away');
    expect(h.backend.text(PATH)).toContain('first idea');
    expect(markedOpen()).toBe(false);
    expect(h.fake.callsTo('close_window')).toHaveLength(1);
  });

  it('Cancel leaves everything as it was and the window can ask again', async () => {
    await openIn(h);
    h.edit('kept');
    const flow = flowFor();
    await flow.request('close');
    flow.cancel();
    expect(flow.view.getState()).toEqual({ busy: false, dialog: null });
    expect(markedOpen()).toBe(true);
    await flow.request('close');
    expect(flow.view.getState().dialog).not.toBeNull();
  });

  it('a failed backup stops the quit with the backup toast', async () => {
    await openIn(h);
    h.edit('unsaved words');
    h.backend.saveBackupFailure = 'No space left on device';
    const flow = flowFor();
    await flow.request('quit');
    await flow.save();
    await h.settle();
    expect(h.toasts.some((t) => t.includes('No space left on device'))).toBe(true);
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
    expect(flow.view.getState().busy).toBe(false);
    expect(h.session.getState().isDirty).toBe(true);
  });

  it('a file changed elsewhere while dirty keeps the window open in conflict', async () => {
    await openIn(h);
    h.edit('mine');
    const flow = flowFor();
    await flow.request('quit');
    h.backend.seed(PATH, h.backend.text(PATH)!.replace('first idea', 'theirs'));
    await flow.save();
    await h.settle();
    expect(h.session.getState().fileConflict).toEqual({ kind: 'save-conflict' });
    expect(h.backend.text(PATH)).toContain('theirs');
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
  });

  it('an open inline edit refuses the close', async () => {
    await openIn(h);
    await flowFor('main', { isInlineEditOpen: () => true }).request('close');
    expect(h.toasts).toHaveLength(1);
    expect(h.session.getState().documentHandle).not.toBeNull();
  });

  it('closing the main window with a document returns home; on the welcome screen it quits', async () => {
    await openIn(h);
    const flow = flowFor('main');
    await flow.request('close');
    await h.settle();
    expect(h.session.getState().documentHandle).toBeNull();
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
    await flow.request('close');
    expect(h.fake.callsTo('quit_app')).toHaveLength(1);
  });

  it('a read-only window saves a copy next to the document and quits', async () => {
    await openIn(h, undefined, { readOnly: true });
    // Settings still change in a read-only window, and make it dirty.
    h.dispatch({ type: 'UPDATE_SETTINGS', settings: { autoSave: false } });
    expect(h.session.getState().isDirty).toBe(true);
    const flow = flowFor();
    await flow.request('quit');
    expect(flow.view.getState().dialog).toEqual({ kind: 'quit', readOnly: true });
    await flow.save();
    await h.settle();
    expect(h.fake.callsTo('save_read_only_copy_next_to_source')).toHaveLength(1);
    expect(h.fake.callsTo('quit_app')).toHaveLength(1);
  });

  it('the story map is flushed before quitting, and a failed flush stops the quit', async () => {
    await openIn(h);
    const flushed: string[] = [];
    const stop = registerStoryMapFlusher(async (handle) => {
      flushed.push(handle.kind === 'path' ? handle.path : '');
      throw new Error('locked');
    });
    await flowFor().request('quit');
    stop();
    expect(flushed).toEqual([PATH]);
    expect(h.toasts.some((t) => t.includes('locked'))).toBe(true);
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
  });

  it('the host runs the flow on a close request and shows the question', async () => {
    await openIn(h);
    h.edit('typed');
    render(
      <AppProvider session={h.session}>
        <ExitFlowHost windowLabel="doc-3" />
      </AppProvider>,
    );
    act(() => h.fake.emitEvent('window:close-requested', { label: 'doc-3' }));
    await act(() => h.settle());
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Save & Close');
    fireEvent.click(screen.getByRole('button', { name: 'Save & Close' }));
    await act(() => h.settle());
    expect(h.backend.text(PATH)).toContain('typed');
    expect(h.fake.callsTo('close_window')).toHaveLength(1);
  });
});

describe('quitting with several windows', () => {
  // Two windows on one event bus, as the shell delivers events to every window.
  function pair(docListens = true) {
    const handlers = new Map<string, Array<(payload: unknown, source: string) => void>>();
    const quits: string[] = [];
    const abandoned: string[] = [];
    const make = (label: string) =>
      new QuitCoordinator({
        label,
        emit: async (event, payload) => {
          for (const handler of handlers.get(event) ?? []) handler(payload, label);
        },
        listen: (event, handler) => {
          handlers.set(event, [...(handlers.get(event) ?? []), handler]);
          return () => undefined;
        },
        windowLabels: async () => ['main', 'doc-1', 'play'],
        quitApp: async () => void quits.push(label),
        onAbandoned: () => void abandoned.push(label),
      });
    const main = make('main');
    const doc = make('doc-1');
    main.start();
    if (docListens) doc.start();
    return { main, doc, quits, abandoned };
  }

  it('the application ends only after the window that asked has finished too', async () => {
    const { main, doc, quits } = pair();
    main.begin();
    doc.begin();
    main.finish();
    await vi.advanceTimersByTimeAsync(5000);
    expect(quits).toEqual([]);
    doc.finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(quits.length).toBeGreaterThan(0);
  });

  it('a window that keeps its document calls the quit off for the finished one', async () => {
    const { main, doc, quits, abandoned } = pair();
    main.begin();
    doc.begin();
    main.finish();
    doc.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(quits).toEqual([]);
    expect(abandoned).toEqual(['main']);
    expect(main.current).toBe('idle');
  });

  it('a window that never answers is not waited for beyond the grace time', async () => {
    const { main, quits } = pair(false);
    main.begin();
    main.finish();
    expect(quits).toEqual([]);
    await vi.advanceTimersByTimeAsync(2000);
    expect(quits).toEqual(['main']);
  });
});
