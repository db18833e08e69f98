import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { boardMarkdown, renderCards } from '../cards/testing';
import { CardList } from '../cards/CardList';
import { CrossFileProvider } from './CrossFileProvider';
import { listenForProjectFilesQueries } from './projectFiles';
import type { SourceOpeners } from './openSource';

afterEach(() => localStorage.clear());

const other = (text: string) => `---\nfile_open: false\n---\n\n# Other\n\n## Col\n\n* ${text} ::id:mk-harbour\n`;

function setUp(openers: Partial<SourceOpeners> = {}) {
  const full: SourceOpeners = { navigatesInternally: true, openInPlace: vi.fn(async () => true), notify: vi.fn(), ...openers };
  const h = renderCards(boardMarkdown('* See ![Harbour](other.md#^mk-harbour) and {{ other.md#^mk-harbour }}'), {
    content: (
      <CrossFileProvider openers={full}>
        <CardList />
      </CrossFileProvider>
    ),
  });
  let content = other('Ships at dawn');
  const reads: unknown[] = [];
  h.fake.answer('read_file_snapshot_with_scope', (args) => {
    reads.push(args);
    return { content, revision: { hash: 'x', size: content.length, mtimeMs: 0 } };
  });
  return { h, openers: full, reads, setContent: (next: string) => (content = other(next)) };
}

describe('instances of cards in other documents', () => {
  it('loads, shows the content, and refreshes when the other document is saved', async () => {
    const { h, reads, setContent } = setUp();
    expect(screen.getByText('Loading cross-file source…')).toBeTruthy();
    await screen.findAllByText('Ships at dawn');
    expect(reads).toEqual([{ handle: { kind: 'path', path: '/books/other.md' } }]);
    // The inline value of the same card reads from the one batch.
    expect(screen.getAllByText('Ships at dawn').length).toBeGreaterThanOrEqual(2);

    setContent('Ships at dusk');
    act(() => h.fake.emitEvent('document:file-saved', { path: '/books/other.md', windowLabel: 'doc-2' }, 'doc-2'));
    await screen.findAllByText('Ships at dusk');
    expect(reads).toHaveLength(2);
  });

  it('opens the source card in this window when it navigates internally', async () => {
    const { openers } = setUp();
    await screen.findAllByText('Ships at dawn');
    fireEvent.click(screen.getByRole('button', { name: 'open source' }));
    await waitFor(() => expect(openers.openInPlace).toHaveBeenCalledWith({ kind: 'path', path: '/books/other.md' }, 'mk-harbour'));
  });
});

describe('project file queries', () => {
  it.each([
    { sender: 'main', answers: true },
    { sender: 'doc-k2x-abc', answers: true },
    { sender: 'play-1', answers: false },
    { sender: '', answers: false },
  ])('from "$sender"', async ({ sender, answers }) => {
    const { h } = setUp();
    h.fake.answer('event.emit', () => null);
    h.session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { text: 'changed' } });
    const stop = listenForProjectFilesQueries({ session: h.session, label: 'main', backStack: () => [], sessionDocuments: () => [], isEditingCard: () => false });
    h.fake.emitEvent('project-files:query', { requestId: 'r1', kind: 'rename', paths: [] }, sender);
    await new Promise((r) => setTimeout(r, 0));
    const sent = h.fake.callsTo('event.emit').filter((c) => (c as { event: string }).event === 'project-files:response');
    expect(sent).toEqual(answers ? [{ event: 'project-files:response', payload: { requestId: 'r1', label: 'main', paths: ['/books/novel.md'], dirtyPaths: ['/books/novel.md'], error: null } }] : []);
    stop();
  });
});
