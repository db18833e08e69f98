import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { copyStoryMapToCopy } from './hooks';
import { registerQueue, unregisterQueue } from './registry';
import { MapSaveQueue } from './saveQueue';

describe('copying a map onto a new copy of its document', () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.restore());

  it('writes what the window holds first, so the copy never gets a stale side file', async () => {
    bridge = installFakeBridge();
    const order: string[] = [];
    let onDisk = 'old map';
    const queue = new MapSaveQueue({
      expected: onDisk,
      paused: false,
      write: async (_expected, content) => {
        order.push('flush');
        onDisk = content;
      },
      keepRecovery: async () => true,
      dropRecovery: async () => undefined,
      signature: (t) => t,
      onStatus: () => undefined,
    });
    registerQueue('path:/books/Novel.md', queue);
    queue.enqueue('new map');
    bridge.answer('read_story_map', () => {
      order.push('read');
      return onDisk;
    });
    bridge.answer('write_story_map', () => null);
    await copyStoryMapToCopy({ kind: 'path', path: '/books/Novel.md' }, { kind: 'path', path: '/books/Copy.md' });
    queue.cancelTimer();
    unregisterQueue('path:/books/Novel.md', queue);
    expect(order).toEqual(['flush', 'read']);
    expect(bridge.callsTo('write_story_map')).toEqual([
      { handle: { kind: 'path', path: '/books/Copy.md' }, expected: null, content: 'new map', preserve: false },
    ]);
  });

  it('fails the copy when the map cannot be written first', async () => {
    bridge = installFakeBridge();
    const queue = new MapSaveQueue({
      expected: null,
      paused: false,
      write: async () => {
        throw 'Story Map changed on disk. Reload it before saving.';
      },
      keepRecovery: async () => true,
      dropRecovery: async () => undefined,
      signature: (t) => t,
      onStatus: () => undefined,
    });
    registerQueue('path:/books/Novel.md', queue);
    queue.enqueue('new map');
    await expect(copyStoryMapToCopy({ kind: 'path', path: '/books/Novel.md' }, { kind: 'path', path: '/books/Copy.md' })).rejects.toThrow(
      'Story Map changed on disk',
    );
    queue.cancelTimer();
    unregisterQueue('path:/books/Novel.md', queue);
    expect(bridge.callsTo('read_story_map')).toEqual([]);
  });
});
