import { act, render, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { pathHandle } from '../document-handle';
import { AppProvider, createDocumentSession, type DocumentSession } from '../document-state';
import { initTranslations } from '../i18n';
import { DocumentNavigator, useDocumentNavigator, type NavigatorContextValue } from '../workspace/DocumentNavigator';
import { SurfaceProvider } from '../workspace/SurfaceProvider';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from '../workspace/testSupport';
import { WindowCrossFileSources } from './WindowSources';

initTranslations('en');

let env: WorkspaceBackend;
let session: DocumentSession;
beforeEach(() => {
  env = installWorkspaceBackend();
  localStorage.setItem('kanban_window_mode', 'internal');
  session = createDocumentSession({ windowLabel: 'main' });
});
afterEach(() => {
  session.dispose();
  env.restore();
});

it('answers a project query with every document on the back stack, not only the last', async () => {
  for (const name of ['a', 'b', 'c']) env.backend.seed(`/books/${name}.md`, documentText({ board: name }));
  let navigator: NavigatorContextValue | null = null;
  function Probe() {
    navigator = useDocumentNavigator();
    return null;
  }
  render(
    <AppProvider session={session}>
      <SurfaceProvider>
        <DocumentNavigator>
          <WindowCrossFileSources>
            <Probe />
          </WindowCrossFileSources>
        </DocumentNavigator>
      </SurfaceProvider>
    </AppProvider>,
  );
  await waitFor(() => expect(navigator?.navigatesInternally).toBe(true));
  for (const name of ['a', 'b', 'c'])
    await act(async () => void (await navigator!.openDocument(pathHandle(`/books/${name}.md`), { stackBehavior: 'push' })));
  await waitFor(() => expect(navigator!.backEntries).toHaveLength(2));

  act(() => env.fake.emitEvent('project-files:query', { requestId: 'q1', kind: 'rename', paths: ['/books/a.md'] }, 'doc-2'));
  const responses = () => (env.fake.callsTo('event.emit') as Array<{ event: string; payload: { paths: string[] } }>).filter((e) => e.event === 'project-files:response');
  await waitFor(() => expect(responses()).toHaveLength(1));
  const answer = responses()[0]!.payload;
  expect([...answer.paths].sort()).toEqual(['/books/a.md', '/books/b.md', '/books/c.md']);
});
