import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { PlayRequests, type RequestBus } from './playRequests';

initTranslations('en');

function bus() {
  const handlers = new Map<string, Set<(p: unknown, s: string) => void>>();
  const sent: [string, string, unknown][] = [];
  const b: RequestBus & { sent: typeof sent; deliver: (e: string, p: unknown, s: string) => void; fail: boolean } = {
    sent,
    fail: false,
    listen: (event, handler) => {
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event)!.add(handler);
      return () => handlers.get(event)!.delete(handler);
    },
    emitTo: async (label, event, payload) => {
      if (b.fail) throw new Error('gone');
      sent.push([label, event, payload]);
      return null;
    },
    deliver: (e, p, s) => {
      for (const h of [...(handlers.get(e) ?? [])]) h(p, s);
    },
  };
  return b;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('play window requests', () => {
  it('waits for the answer of its own request from its parent only', async () => {
    const b = bus();
    const requests = new PlayRequests(b, 'doc-1', () => 'r1');
    const answer = requests.send('comment', { cardId: 'k' });
    await vi.advanceTimersByTimeAsync(0);
    expect(b.sent).toEqual([['doc-1', 'play:update-comment', { cardId: 'k', requestId: 'r1' }]]);
    b.deliver('play:comment-update-result', { requestId: 'r1', ok: true }, 'doc-2');
    b.deliver('play:comment-update-result', { requestId: 'other', ok: true }, 'doc-1');
    b.deliver('play:comment-update-result', { requestId: 'r1', ok: true }, 'doc-1');
    await expect(answer).resolves.toEqual({ requestId: 'r1', ok: true });
  });

  it.each([
    ['comment', 4999, 'The comment update timed out.'],
    ['card', 4999, 'The card update timed out. Your draft is still available.'],
    ['language', 14999, 'The language change timed out. Please try again.'],
  ] as const)('a %s request times out after its time', async (kind, before, text) => {
    const requests = new PlayRequests(bus(), 'doc-1', () => 'r1');
    let settled: unknown = null;
    void requests.send(kind, {}).then((a) => (settled = a));
    await vi.advanceTimersByTimeAsync(before);
    expect(settled).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toEqual({ requestId: 'r1', ok: false, message: text });
  });

  it('answers send failures, a missing parent and a closing window', async () => {
    const b = bus();
    b.fail = true;
    await expect(new PlayRequests(b, 'doc-1').send('card', {})).resolves.toMatchObject({ ok: false, message: 'Could not send the card update.' });
    await expect(new PlayRequests(b, null).send('comment', {})).resolves.toMatchObject({ ok: false, message: 'The document window is unavailable.' });
    const open = new PlayRequests(bus(), 'doc-1');
    const waiting = open.send('comment', {});
    open.closeAll();
    await expect(waiting).resolves.toMatchObject({ ok: false, message: 'Play Mode closed before the comment was saved.' });
  });
});
