import { afterEach, describe, expect, it } from 'vitest';
import type { DocumentSession } from '../document-state';
import { pathHandle } from '../document-handle';
import { registerQueue, unregisterQueue } from '../story-map/store/registry';
import type { MapSaveQueue } from '../story-map/store/saveQueue';
import { answerProjectFilesQuery } from './projectFiles';

const flushed: string[] = [];
const registered: Array<[string, MapSaveQueue]> = [];
function queue(path: string, failure?: string): void {
  const q = {
    hasRecovery: true,
    flush: async () => {
      flushed.push(path);
      if (failure) throw new Error(failure);
    },
  } as unknown as MapSaveQueue;
  registerQueue(`path:${path}`, q);
  registered.push([`path:${path}`, q]);
}
afterEach(() => {
  for (const [key, q] of registered.splice(0)) unregisterQueue(key, q);
  flushed.length = 0;
});

const session = { getState: () => ({ documentHandle: pathHandle('/b/A.md'), activeSession: { path: '/b/S.session.json' }, isDirty: false }) } as unknown as DocumentSession;
const sources = {
  session,
  label: 'doc-1',
  backStack: () => [{ handle: pathHandle('/b/B.md') }],
  sessionDocuments: () => [{ handle: pathHandle('/b/C.md') }],
  isEditingCard: () => false,
};

describe('answering a duplicate query', () => {
  it('writes only the maps of the asked documents, and stops at the first failure even with a recovery copy', async () => {
    queue('/b/A.md');
    queue('/b/B.md', 'The map and its recovery copy could not be saved.');
    queue('/b/C.md', 'second');
    const answer = await answerProjectFilesQuery({ requestId: 'r', kind: 'duplicate', paths: ['/b/./B.md', '/b/C.md'] }, sources);
    expect(flushed).toEqual(['/b/B.md']);
    expect(answer).toEqual({
      requestId: 'r',
      label: 'doc-1',
      paths: ['/b/A.md', '/b/S.session.json', '/b/B.md', '/b/C.md'],
      dirtyPaths: [],
      error: 'The map and its recovery copy could not be saved.',
    });
  });

  it('writes nothing for a rename', async () => {
    queue('/b/A.md');
    const answer = await answerProjectFilesQuery({ requestId: 'r', kind: 'rename', paths: ['/b/A.md'] }, sources);
    expect(flushed).toEqual([]);
    expect(answer?.error).toBeNull();
  });
});
