import { describe, expect, it } from 'vitest';
import { addEventHandler, receive } from './receive';

describe('receive', () => {
  it('tells the shell whether a handler took the message', () => {
    const stop = addEventHandler('window:close-requested', () => undefined);
    const message = JSON.stringify({ kind: 'event', event: 'window:close-requested', payload: { label: 'main' }, source: '' });
    expect(receive(message)).toBe(true);
    stop();
    expect(receive(message)).toBe(false);
  });

  it.each([
    { name: 'text that is not JSON', raw: '{' },
    { name: 'an unknown kind', raw: JSON.stringify({ kind: 'other' }) },
    { name: 'a channel nobody opened', raw: JSON.stringify({ kind: 'channel', id: 424242, payload: 1 }) },
  ])('answers false for $name', ({ raw }) => {
    expect(receive(raw)).toBe(false);
  });
});
