import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { watchFile, type FileChangeNotice } from '.';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
  fake.answer('fs.unwatch', () => null);
});
afterEach(() => fake.restore());

describe('watchFile', () => {
  it('reports the notices of its own watch, also one sent before the watch call answered', async () => {
    const seen: FileChangeNotice[] = [];
    fake.answer('fs.watch', () => {
      // The shell may report a change before the answer of the watch call arrives.
      fake.emitEvent('fs:change', { id: 7, path: '/d/a.md', kind: 'rename' });
      return 7;
    });
    const stop = await watchFile('/d/a.md', (n) => seen.push(n));
    fake.emitEvent('fs:change', { id: 8, path: '/d/b.md', kind: 'modify' });
    fake.emitEvent('fs:change', { id: 7, path: '/d/a.md', kind: 'modify' });
    fake.emitEvent('fs:change', 'not a notice');
    expect(seen.map((n) => n.kind)).toEqual(['rename', 'modify']);
    stop();
    fake.emitEvent('fs:change', { id: 7, path: '/d/a.md', kind: 'modify' });
    expect(seen).toHaveLength(2);
    expect(fake.callsTo('fs.unwatch')).toEqual([{ id: 7 }]);
    stop();
    expect(fake.callsTo('fs.unwatch')).toHaveLength(1);
  });

  it('rejects when the shell refuses the watch, and listens no longer', async () => {
    fake.fail('fs.watch', 'Path is not granted');
    const seen: unknown[] = [];
    await expect(watchFile('/d/a.md', (n) => seen.push(n))).rejects.toBe('Path is not granted');
    fake.emitEvent('fs:change', { id: 1, path: '/d/a.md', kind: 'modify' });
    expect(seen).toEqual([]);
  });
});
