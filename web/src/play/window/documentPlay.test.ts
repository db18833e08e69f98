import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlayPayload } from '../shell/playPayload';
import { DocumentPlay, SYNC_DELAY_MS, type DocumentPlayDeps } from './documentPlay';
import type { PlayFocus, PlayFromMode } from './playthrough';

interface State {
  boards: string[];
}

/** A bus that delivers events with their sender's label, as the shell does. */
function fakeBus() {
  const handlers = new Map<string, Set<(payload: unknown, source: string) => void>>();
  const sent: { to: string; event: string; payload: unknown }[] = [];
  return {
    sent,
    listen(event: string, handler: (payload: unknown, source: string) => void) {
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event)!.add(handler);
      return () => handlers.get(event)!.delete(handler);
    },
    deliver(event: string, payload: unknown, source: string) {
      for (const h of handlers.get(event) ?? []) h(payload, source);
    },
    async emitTo(to: string, event: string, payload: unknown) {
      sent.push({ to, event, payload });
      return null;
    },
  };
}

function setup(initialMode: PlayFromMode = 'beginning') {
  let state: State = { boards: ['a'] };
  const listeners = new Set<(s: State, p: State) => void>();
  const bus = fakeBus();
  let mode = initialMode;
  const built: { state: State; mode: PlayFromMode; focus: PlayFocus | null }[] = [];
  const deps: DocumentPlayDeps<State> = {
    getState: () => state,
    subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
    relevantChange: (s, p) => s.boards !== p.boards,
    currentFocus: () => ({ boardId: 'b1', columnId: 'c1', itemId: null }),
    build: vi.fn(async (s, m, f) => {
      built.push({ state: s, mode: m, focus: f });
      return { boardName: s.boards.join(',') } as unknown as PlayPayload;
    }),
    readMode: () => mode,
    writeMode: (m) => void (mode = m),
    playLabel: () => 'play-doc2',
    openWindow: vi.fn(async () => 'play-doc2'),
    sendPayload: vi.fn(async () => undefined),
    closeWindow: vi.fn(async () => undefined),
    listen: bus.listen,
    emitTo: bus.emitTo,
    serveComment: vi.fn((r: unknown) => ({ requestId: (r as { requestId: string }).requestId, ok: true })),
    serveCard: vi.fn((r: unknown) => ({ requestId: (r as { requestId: string }).requestId, ok: true })),
    serveLanguage: vi.fn(async (r: unknown) => ({ requestId: (r as { requestId: string }).requestId, ok: true })),
    revealCard: vi.fn(() => true),
    focusSelf: vi.fn(),
    notify: vi.fn(),
    errorText: (e) => (e instanceof Error ? e.message : String(e)),
    setTimer: (fn, ms) => setTimeout(fn, ms),
    clearTimer: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
  };
  const play = new DocumentPlay(deps);
  const edit = (boards: string[]) => {
    const previous = state;
    state = { boards };
    for (const l of listeners) l(state, previous);
  };
  return { play, deps, bus, edit, built, mode: () => mode };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());
const flush = () => vi.advanceTimersByTimeAsync(0);

describe('document play', () => {
  it('closes on the second toggle and reopens on the third at the remembered mode', async () => {
    const { play, deps, built } = setup('beginning');
    await play.toggle();
    expect(play.open).toBe(true);
    await play.toggle();
    expect(play.open).toBe(false);
    expect(deps.closeWindow).toHaveBeenCalledTimes(1);
    await play.toggle();
    expect(play.open).toBe(true);
    expect(deps.openWindow).toHaveBeenCalledTimes(2);
    expect(built.map((b) => b.mode)).toEqual(['beginning', 'beginning']);
  });

  it('plays from a card while open: mode selected, the focus given, a restart asked for', async () => {
    const { play, deps, built, mode } = setup('beginning');
    await play.toggle();
    const focus = { boardId: 'b1', columnId: 'c2', itemId: 'k9' };
    await play.toggle(focus);
    expect(mode()).toBe('selected');
    expect(built[1]).toMatchObject({ mode: 'selected', focus });
    expect(vi.mocked(deps.openWindow).mock.calls[1]![0]).toMatchObject({ restart: 1 });
    expect(play.open).toBe(true);
  });

  it('sends one sync 400 ms after the last of many quick edits', async () => {
    const { play, deps, edit, built } = setup();
    await play.toggle();
    for (let i = 0; i < 5; i++) {
      edit([`v${i}`]);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(deps.sendPayload).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(SYNC_DELAY_MS);
    expect(deps.sendPayload).toHaveBeenCalledTimes(1);
    expect(built.at(-1)!.state.boards).toEqual(['v4']);
  });

  it('lets a newer build supersede an older one still running', async () => {
    const { play, deps, edit } = setup();
    await play.toggle();
    let release: (p: PlayPayload) => void = () => undefined;
    vi.mocked(deps.build).mockImplementationOnce(() => new Promise((resolve) => (release = resolve as never)));
    edit(['slow']);
    await vi.advanceTimersByTimeAsync(SYNC_DELAY_MS);
    edit(['fast']);
    await vi.advanceTimersByTimeAsync(SYNC_DELAY_MS);
    release({ boardName: 'slow' } as PlayPayload);
    await flush();
    expect(vi.mocked(deps.sendPayload).mock.calls.map(([p]) => p.boardName)).toEqual(['fast']);
  });

  it('answers requests from its own play window only; others get no answer and no edit', async () => {
    const { bus, deps } = setup();
    const request = { requestId: 'r1', cardId: 'k1', documentPath: '/d.md', lineIndex: null, comment: 'x' };
    for (const [event, served] of [
      ['play:update-comment', deps.serveComment],
      ['play:update-card', deps.serveCard],
      ['play:change-language', deps.serveLanguage],
    ] as const) {
      bus.deliver(event, request, 'viewer-pdf-1');
      bus.deliver(event, request, 'play');
      bus.deliver(event, request, '');
      await flush();
      expect(served).not.toHaveBeenCalled();
    }
    bus.deliver('play:reveal-card', { cardId: 'k1' }, 'play-other');
    expect(deps.revealCard).not.toHaveBeenCalled();
    expect(bus.sent).toEqual([]);

    bus.deliver('play:update-comment', request, 'play-doc2');
    await flush();
    expect(deps.serveComment).toHaveBeenCalledTimes(1);
    expect(bus.sent).toEqual([{ to: 'play-doc2', event: 'play:comment-update-result', payload: { requestId: 'r1', ok: true } }]);
    bus.deliver('play:reveal-card', { cardId: 'k1' }, 'play-doc2');
    expect(deps.revealCard).toHaveBeenCalledWith('k1');
    expect(deps.focusSelf).toHaveBeenCalled();
  });

  it('answers a repeated card request from its cache', async () => {
    const { bus, deps } = setup();
    bus.deliver('play:update-card', { requestId: 'r1' }, 'play-doc2');
    bus.deliver('play:update-card', { requestId: 'r1' }, 'play-doc2');
    await flush();
    expect(deps.serveCard).toHaveBeenCalledTimes(1);
    expect(bus.sent.filter((s) => s.event === 'play:card-update-result')).toHaveLength(2);
  });

  it('marks play closed when its play window reports closed, and stops syncing', async () => {
    const { play, bus, deps, edit } = setup();
    await play.toggle();
    edit(['x']);
    bus.deliver('play:closed', { label: 'play-doc2' }, 'play-doc2');
    await vi.advanceTimersByTimeAsync(SYNC_DELAY_MS * 2);
    expect(play.open).toBe(false);
    expect(deps.sendPayload).not.toHaveBeenCalled();
  });

  it('shows a build failure once until it changes', async () => {
    const { play, deps, edit } = setup();
    await play.toggle();
    vi.mocked(deps.build).mockRejectedValue(new Error('Could not load external includes for Play Mode.'));
    edit(['a1']);
    await vi.advanceTimersByTimeAsync(SYNC_DELAY_MS);
    edit(['a2']);
    await vi.advanceTimersByTimeAsync(SYNC_DELAY_MS);
    expect(deps.notify).toHaveBeenCalledTimes(1);
  });
});
