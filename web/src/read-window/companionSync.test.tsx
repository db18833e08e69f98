import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { PAYLOAD_DELAY_MS, useCompanionSync } from './useCompanionSync';

let h: Harness;
afterEach(() => h.dispose());

async function opened() {
  h = createHarness();
  await openIn(h);
  for (const cmd of ['event.emit_to', 'window.set_title']) h.fake.answer(cmd, () => null);
  const hook = renderHook(() => useCompanionSync(h.session));
  act(() => hook.result.current.notifyCompanionOpened('companion'));
  await h.settle();
  return hook;
}

const sentTo = (event: string) => (h.fake.callsTo('event.emit_to') as Array<{ target: string; event: string }>).filter((c) => c.event === event && c.target === 'companion');

describe('the parent of a Read Window', () => {
  it('sends the document once, 100 ms after the last of several changes', async () => {
    await opened();
    const before = sentTo('companion:sync-state').length;
    h.edit('one');
    await h.advance(PAYLOAD_DELAY_MS / 2);
    h.edit('two');
    await h.advance(PAYLOAD_DELAY_MS - 1);
    expect(sentTo('companion:sync-state')).toHaveLength(before);
    await h.advance(1);
    expect(sentTo('companion:sync-state')).toHaveLength(before + 1);
  });

  it('stores the geometry only from its own Read Window, and then stops syncing', async () => {
    const hook = await opened();
    const geometry = { x: 40, y: 30, width: 700, height: 900 };
    act(() => h.fake.emitEvent('companion:closed', { label: 'companion-doc-2', geometry }, 'companion-doc-2'));
    expect(h.session.getState().settings.companionWindow).toBeNull();
    expect(hook.result.current.companionOpen).toBe(true);
    act(() => h.fake.emitEvent('companion:closed', { label: 'companion', geometry }, 'companion'));
    expect(h.session.getState().settings.companionWindow).toEqual(geometry);
    expect(h.session.getState().isDirty).toBe(true);
    expect(hook.result.current).toMatchObject({ companionOpen: false, companionSyncing: false });
  });

  it('answers a ready Read Window only when it is its own and syncing', async () => {
    const hook = await opened();
    const count = () => sentTo('companion:sync-state').length;
    const start = count();
    act(() => h.fake.emitEvent('companion:ready', {}, 'companion-other'));
    expect(count()).toBe(start);
    act(() => hook.result.current.setCompanionSyncing(false));
    act(() => h.fake.emitEvent('companion:ready', {}, 'companion'));
    expect(count()).toBe(start);
    act(() => hook.result.current.setCompanionSyncing(true));
    const resumed = count();
    act(() => h.fake.emitEvent('companion:ready', {}, 'companion'));
    expect(count()).toBe(resumed + 1);
    vi.clearAllTimers();
  });
});
