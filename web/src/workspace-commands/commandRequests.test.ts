import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  onColumnCommandRequest,
  onItemCommandRequest,
  onSelectionCommandRequest,
  requestColumnCommand,
  requestItemCommand,
  requestSelectionCommand,
} from './commandRequests';

const stops: Array<() => void> = [];
afterEach(() => stops.splice(0).forEach((stop) => stop()));

function card(id: string, acts = true) {
  const handler = vi.fn(() => acts);
  stops.push(onItemCommandRequest(() => id, handler));
  return handler;
}

describe('command requests', () => {
  it('reach exactly the card they name, which acknowledges them', () => {
    const a = card('a');
    const b = card('b');
    expect(requestItemCommand({ itemId: 'b', command: 'edit' })).toBe(true);
    expect(a).not.toHaveBeenCalled();
    expect(b).toHaveBeenCalledWith({ itemId: 'b', command: 'edit' });
  });

  it('are not handled when no receiver has the id', () => {
    card('a');
    expect(requestItemCommand({ itemId: 'gone', command: 'edit' })).toBe(false);
  });

  it('are not handled when the receiver declines', () => {
    card('a', false);
    expect(requestItemCommand({ itemId: 'a', command: 'delete' })).toBe(false);
  });

  it('are taken by the first receiver that acts, never by a second', () => {
    const first = vi.fn(() => true);
    const second = vi.fn(() => true);
    stops.push(onSelectionCommandRequest(first), onSelectionCommandRequest(second));
    expect(requestSelectionCommand({ command: 'copyCards' })).toBe(true);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).not.toHaveBeenCalled();
  });

  it('stop reaching a receiver that left', () => {
    const handler = vi.fn(() => true);
    const stop = onColumnCommandRequest(() => 'col', handler);
    expect(requestColumnCommand({ columnId: 'col', command: 'rename' })).toBe(true);
    stop();
    expect(requestColumnCommand({ columnId: 'col', command: 'rename' })).toBe(false);
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it('ignore events without a detail record', () => {
    const handler = card('a');
    window.dispatchEvent(new CustomEvent('tessmarch:item-command-request', { detail: null, cancelable: true }));
    expect(handler).not.toHaveBeenCalled();
  });
});
