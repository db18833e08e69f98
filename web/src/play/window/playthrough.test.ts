import { describe, expect, it } from 'vitest';
import { initialDocumentWindowState, type DocumentWindowState } from '../../document-state/state';
import { board, card, column } from '../../story/testBoards';
import { buildPlaythrough, PlaythroughError } from './playthrough';

function state(extra: Partial<DocumentWindowState> = {}): DocumentWindowState {
  const base = initialDocumentWindowState();
  return {
    ...base,
    documentHandle: { kind: 'path', path: '/d/tale.md' },
    boards: [
      board('b1', 'Tale', [
        column('c1', 'Act', [
          card('k0', 'Start', ['story', 'story/start', 'id/a']),
          card('k1', 'Middle', ['story', 'id/m']),
        ]),
        column('c2', 'Notes', [card('k2', 'Aside', ['story', 'id/n', 'type/ending'])], { play: false }),
      ]),
    ],
    settings: { ...base.settings, playMode: { ...base.settings.playMode, namespace: 'vn' } },
    ...extra,
  };
}
const deps = { readBoards: async () => [], appVersion: '9.9' };

describe('buildPlaythrough', () => {
  it('wraps the document into a payload with authoring and the window\'s surroundings', async () => {
    const payload = (await buildPlaythrough(state({ theme: 'dark', readOnly: true }), 'beginning', null, deps))!;
    expect(payload).toMatchObject({ documentPath: '/d/tale.md', boardName: 'Tale', theme: 'dark', commentsEditable: false, appVersion: '9.9' });
    expect(payload.document.story.entryNodeId).toBe('a');
    expect((payload.document.nodes[0] as { authoring?: { source: string } }).authoring?.source).toContain('Start');
  });

  it.each([
    ['the focused card', { boardId: 'b1', columnId: 'c1', itemId: 'k1' }, 'm'],
    ['the first story card of the focused column', { boardId: 'b1', columnId: 'c1', itemId: null }, 'a'],
    ['a column excluded from play keeps the usual entry', { boardId: 'b1', columnId: 'c2', itemId: 'k2' }, 'a'],
    ['a missing board keeps the usual entry', { boardId: 'gone', columnId: 'c1', itemId: 'k1' }, 'a'],
  ])('starts at %s', async (_name, focus, entry) => {
    const payload = (await buildPlaythrough(state(), 'selected', focus, deps))!;
    expect(payload.document.story.entryNodeId).toBe(entry);
  });

  it('answers nothing without boards and fails with the include error', async () => {
    expect(await buildPlaythrough(state({ boards: [] }), 'beginning', null, deps)).toBeNull();
    const including = state({ documentHandle: null, boards: [board('b', 'B', [column('c', 'C', [card('k', '::#include/"other.md"', ['include/"other.md"'])])])] });
    await expect(buildPlaythrough(including, 'beginning', null, deps)).rejects.toBeInstanceOf(PlaythroughError);
  });
});
