import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readFrontMatter } from '../document';
import { pathHandle } from '../document-handle';
import { createDocumentSession, type DocumentSession } from '../document-state';
import { createHarness, DOCUMENT, type Harness } from '../test/documentHarness';
import { ExitFlow } from './exitFlow';
import type { ExitSession, SessionExitDeps } from './sessionExit';

// The shell's event bus between windows: every window hears every event with the sender's label.
class Bus {
  private handlers = new Map<string, Set<(payload: unknown, source: string) => void>>();
  listen(event: string, handler: (payload: unknown, source: string) => void) {
    const set = this.handlers.get(event) ?? new Set();
    set.add(handler);
    this.handlers.set(event, set);
    return () => void set.delete(handler);
  }
  async emit(source: string, event: string, payload: unknown) {
    await Promise.resolve();
    for (const handler of [...(this.handlers.get(event) ?? [])]) handler(payload, source);
  }
}

// The backend's lease, without its clock.
class Lease {
  owner: string | null = null;
  claims: string[] = [];
  claim(owner: string) {
    this.claims.push(owner);
    if (this.owner !== null && this.owner !== owner) return false;
    this.owner = owner;
    return true;
  }
  release(owner: string) {
    if (this.owner === owner) this.owner = null;
  }
}

const SESSION: ExitSession = { path: '/w/plan.session.json', description: 'plan', savedSignature: 'as saved' };

let h: Harness;
let bus: Bus;
let lease: Lease;
let quickSaves: string[];
beforeEach(() => {
  h = createHarness();
  h.fake.answer('quit_app', () => null);
  h.fake.answer('close_window', () => null);
  bus = new Bus();
  lease = new Lease();
  quickSaves = [];
});
afterEach(() => h.dispose());

interface TestWindow {
  label: string;
  session: DocumentSession;
  flow: ExitFlow;
  path: string;
}

async function openWindow(label: string, path: string): Promise<TestWindow> {
  const session = label === 'main' ? h.session : createDocumentSession({ notify: () => undefined, windowLabel: label });
  h.backend.seed(path, DOCUMENT);
  await session.openDocument(pathHandle(path));
  await h.settle();
  let active: ExitSession | null = { ...SESSION };
  const deps: Omit<SessionExitDeps, 'label'> = {
    activeSession: () => active,
    liveSignature: async () => 'moved by ten pixels',
    setSessionDirty: () => undefined,
    claim: async (owner) => lease.claim(owner),
    release: async (owner) => lease.release(owner),
    emit: (event, payload) => bus.emit(label, event, payload),
    listen: (event, handler) => bus.listen(event, handler),
    onWindowDestroyed: (handler) => bus.listen('window:destroyed', (p) => handler((p as { label: string }).label)),
    quickSave: async (s) => {
      quickSaves.push(`${label} ${s.path}`);
      active = { ...s, savedSignature: 'moved by ten pixels' };
    },
    saveAs: async () => false,
    raise: () => undefined,
    toast: () => undefined,
  };
  const flow = new ExitFlow({ session, windowLabel: label, isInlineEditOpen: () => false, sessionExit: deps });
  flow.start();
  return { label, session, flow, path };
}

const dialogs = (windows: TestWindow[]) => windows.filter((w) => w.flow.sessionView.getState().dialog !== null).map((w) => w.label);
const markedOpen = (w: TestWindow) => readFrontMatter(h.backend.text(w.path)!).fileOpen;

describe('the session question at quit', () => {
  it('two windows of one changed session ask once; Quick save lets the other finish without asking', async () => {
    const windows = [await openWindow('main', '/w/a.md'), await openWindow('doc-1', '/w/b.md')];
    await Promise.all(windows.map((w) => w.flow.request('quit')));
    await h.settle();
    expect(dialogs(windows)).toEqual(['main']);
    expect(windows[1]!.flow.view.getState()).toEqual({ busy: true, dialog: null });
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);

    await windows[0]!.flow.sessionPrompt!.quickSave();
    await h.settle();
    expect(quickSaves).toEqual(['main /w/plan.session.json']);
    expect(lease.owner).toBeNull();
    expect(dialogs(windows)).toEqual([]);
    for (const w of windows) {
      expect(markedOpen(w)).toBe(false);
      expect(w.flow.view.getState().dialog).toBeNull();
    }
    expect(h.fake.callsTo('quit_app')).toHaveLength(2);
    windows[1]!.session.dispose();
  });

  it('Cancel there calls the quit off in every window and keeps their documents open', async () => {
    const windows = [await openWindow('main', '/w/a.md'), await openWindow('doc-1', '/w/b.md')];
    await Promise.all(windows.map((w) => w.flow.request('quit')));
    await h.settle();
    await windows[0]!.flow.sessionPrompt!.cancel();
    await h.settle();
    expect(lease.owner).toBeNull();
    for (const w of windows) {
      expect(w.flow.view.getState()).toEqual({ busy: false, dialog: null });
      expect(markedOpen(w)).toBe(true);
    }
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
    windows[1]!.session.dispose();
  });

  it('a refused window whose owner went away claims again and asks itself', async () => {
    lease.owner = 'doc-gone';
    const w = await openWindow('main', '/w/a.md');
    await w.flow.request('quit');
    await h.settle();
    expect(dialogs([w])).toEqual([]);
    expect(w.flow.view.getState().busy).toBe(true);
    // The owner's window is destroyed without answering; the backend's lease went with it.
    lease.owner = null;
    await bus.emit('', 'window:destroyed', { label: 'doc-gone' });
    await h.settle();
    expect(dialogs([w])).toEqual(['main']);
    expect(lease.owner).toBe('main');
  });

  it('a refused window claims again after 15 seconds without an answer', async () => {
    lease.owner = 'doc-silent';
    const w = await openWindow('main', '/w/a.md');
    await w.flow.request('quit');
    await h.advance(14_900);
    expect(lease.claims).toEqual(['main']);
    lease.owner = null;
    await h.advance(200);
    expect(lease.claims).toEqual(['main', 'main']);
    expect(dialogs([w])).toEqual(['main']);
  });

  it.each([
    ['a sender that is not the owner', 'doc-2', { owner: 'doc-1', action: 'quit' }, true],
    ['no owner', 'doc-1', { action: 'quit' }, true],
    ['the window itself as owner', 'main', { owner: 'main', action: 'quit' }, true],
    ['an unknown action', 'doc-1', { owner: 'doc-1', action: 'destroy' }, false],
  ])('an answer with %s is ignored', async (_name, source, payload, asCancel) => {
    lease.owner = 'doc-1';
    const w = await openWindow('main', '/w/a.md');
    await w.flow.request('quit');
    await h.settle();
    await bus.emit(source, 'session:exit-proceed', payload);
    if (asCancel) await bus.emit(source, 'session:exit-cancelled', payload);
    await h.settle();
    expect(w.flow.view.getState().busy).toBe(true);
    expect(markedOpen(w)).toBe(true);
    expect(h.fake.callsTo('quit_app')).toHaveLength(0);
    // The owner's own answer is followed.
    await bus.emit('doc-1', 'session:exit-proceed', { owner: 'doc-1', action: 'quit' });
    await h.settle();
    expect(markedOpen(w)).toBe(false);
    expect(h.fake.callsTo('quit_app')).toHaveLength(1);
  });

  it('a failing claim counts as granted', async () => {
    const w = await openWindow('main', '/w/a.md');
    (w.flow.sessionPrompt as unknown as { deps: SessionExitDeps }).deps.claim = async () => {
      throw new Error('no backend');
    };
    await w.flow.request('close');
    await h.settle();
    expect(dialogs([w])).toEqual(['main']);
  });
});
