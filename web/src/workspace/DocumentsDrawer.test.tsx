import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { pathHandle } from '../document-handle';
import { AppProvider, createDocumentSession, type DocumentSession } from '../document-state';
import { initTranslations } from '../i18n';
import { DocumentNavigator, useDocumentNavigator } from './DocumentNavigator';
import { DocumentsDrawer } from './DocumentsDrawer';
import { SurfaceProvider } from './SurfaceProvider';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from './testSupport';

initTranslations('en');

let env: WorkspaceBackend;
let session: DocumentSession;

function Opener() {
  const navigator = useDocumentNavigator();
  return <button onClick={() => navigator.setDrawerOpen(true)}>Documents button</button>;
}

async function openDrawer() {
  localStorage.setItem('kanban_window_mode', 'internal');
  session = createDocumentSession({ windowLabel: 'main' });
  env.backend.seed('/docs/novel.md', documentText());
  await session.openDocument(pathHandle('/docs/novel.md'), { readOnly: true });
  render(
    <AppProvider session={session}>
      <SurfaceProvider>
        <DocumentNavigator>
          <Opener />
          <DocumentsDrawer />
        </DocumentNavigator>
      </SurfaceProvider>
    </AppProvider>,
  );
  const user = userEvent.setup();
  const opener = screen.getByRole('button', { name: 'Documents button' });
  await user.click(opener);
  return { user, opener, drawer: screen.getByRole('dialog', { name: 'Documents' }) };
}

beforeEach(() => {
  env = installWorkspaceBackend();
});

afterEach(() => {
  session.dispose();
  env.restore();
});

describe('the documents drawer', () => {
  it('is modal, keeps Tab inside, and Escape closes it with the focus back on its button', async () => {
    const { user, opener, drawer } = await openDrawer();
    expect(drawer).toHaveAttribute('aria-modal', 'true');
    expect(drawer).toHaveTextContent('novel.md');
    const close = screen.getByRole('button', { name: 'Close' });
    expect(close).toHaveFocus();
    await user.tab();
    expect(screen.getByRole('button', { name: 'Open another file…' })).toHaveFocus();
    await user.tab();
    expect(close).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await waitFor(() => expect(opener).toHaveFocus());
  });

  it('closes on a press that starts and ends on the backdrop, not on one inside', async () => {
    const { drawer } = await openDrawer();
    act(() => {
      fireEvent.pointerDown(drawer);
      fireEvent.pointerUp(drawer.parentElement!);
    });
    expect(drawer).toBeInTheDocument();
    act(() => {
      fireEvent.pointerDown(drawer.parentElement!);
      fireEvent.pointerUp(drawer.parentElement!);
    });
    expect(screen.queryByRole('dialog', { name: 'Documents' })).not.toBeInTheDocument();
  });
});
