import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pathHandle } from '../document-handle';
import { AppProvider, createDocumentSession, type DocumentSession } from '../document-state';
import { initTranslations } from '../i18n';
import { SurfaceHost } from './SurfaceHost';
import { SurfaceProvider, useSurfaces } from './SurfaceProvider';
import { UtilityPanel } from './UtilityPanel';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from './testSupport';

initTranslations('en');

// The viewer itself has its own tests; here it only shows what it was handed.
vi.mock('../mermaid-viewer/MermaidViewerShell', () => ({
  MermaidViewerShell: (props: { code: string; presentation: string }) => <p>{`${props.presentation}: ${props.code}`}</p>,
}));

let env: WorkspaceBackend;
let session: DocumentSession;

function Opener() {
  const { presentSurface, presentsInternally } = useSurfaces();
  return (
    <>
      <button
        data-internal={String(presentsInternally)}
        onClick={() => presentSurface({ kind: 'mermaid', payload: { code: 'graph TD; a-->b' } })}
      >
        Show diagram
      </button>
      <button onClick={() => presentSurface({ kind: 'countInspector' })}>Show counts</button>
      <button onClick={() => presentSurface({ kind: 'composition', target: { workspace: false, boardIndex: 0, boardName: 'Plot', columnIndex: 0, columnName: 'Ideas' } })}>
        Write in composition
      </button>
      <button onClick={() => presentSurface({ kind: 'composition', target: { workspace: true, boardIndex: 0, boardName: 'Plot', columnIndex: 0, columnName: 'Ideas' } })}>
        Write in global Zen
      </button>
    </>
  );
}

async function mount(windowMode: 'internal' | 'external') {
  localStorage.setItem('kanban_window_mode', windowMode);
  session = createDocumentSession({ windowLabel: 'main' });
  env.backend.seed('/docs/novel.md', documentText());
  await session.openDocument(pathHandle('/docs/novel.md'), { readOnly: true });
  render(
    <AppProvider session={session}>
      <SurfaceProvider>
        <Opener />
        <SurfaceHost />
        <UtilityPanel />
      </SurfaceProvider>
    </AppProvider>,
  );
  return userEvent.setup();
}

beforeEach(() => {
  env = installWorkspaceBackend();
});

afterEach(() => {
  session.dispose();
  env.restore();
});

describe('surfaces inside the window', () => {
  it('shows a diagram over the page and gives focus back to its opener on close', async () => {
    const user = await mount('internal');
    const opener = screen.getByRole('button', { name: 'Show diagram' });
    await user.click(opener);
    const dialog = screen.getByRole('dialog', { name: 'Mermaid Diagram' });
    expect(await within(dialog).findByText('surface: graph TD; a-->b')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save workspace' })).toBeInTheDocument();
    expect(env.fake.callsTo('window.create')).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await waitFor(() => expect(opener).toHaveFocus());
  });

  it("shows a column in composition over the page, on the window's own document", async () => {
    const user = await mount('internal');
    await user.click(screen.getByRole('button', { name: 'Write in composition' }));
    const dialog = screen.getByRole('dialog', { name: 'Ideas — Plot' });
    expect(await within(dialog).findByRole('toolbar', { name: 'Composition controls' })).toBeInTheDocument();
    expect(within(dialog).getByText(/first idea/)).toBeInTheDocument();
    expect(env.fake.callsTo('window.create')).toEqual([]);
    await user.click(within(dialog).getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('takes the arrow keys of global Zen inside the surface that holds it', async () => {
    const user = await mount('internal');
    await user.click(screen.getByRole('button', { name: 'Write in global Zen' }));
    const dialog = screen.getByRole('dialog');
    await within(dialog).findByRole('toolbar', { name: 'Composition controls' });
    within(dialog).getByRole('button', { name: 'Close' }).focus();
    await user.keyboard('{ArrowDown}');
    await waitFor(() => expect(document.activeElement?.closest('[data-card-id]')?.textContent).toContain('first idea'));
    expect(dialog).toBeInTheDocument();
  });

  it('keeps Tab inside the surface, hides the page behind it and closes on Escape', async () => {
    const user = await mount('internal');
    const opener = screen.getByRole('button', { name: 'Show diagram' });
    await user.click(opener);
    const dialog = screen.getByRole('dialog', { name: 'Mermaid Diagram' });
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(screen.getByRole('button', { name: 'Save workspace' })).toHaveFocus();
    // The opener is out of reach while the surface is open.
    expect(screen.queryByRole('button', { name: 'Show diagram' })).not.toBeInTheDocument();
    await user.tab();
    expect(screen.getByRole('button', { name: 'Close' })).toHaveFocus();
    await user.tab();
    expect(screen.getByRole('button', { name: 'Save workspace' })).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await waitFor(() => expect(opener).toHaveFocus());
  });

  it('closes the surface when the window lets go of its document', async () => {
    const user = await mount('internal');
    await user.click(screen.getByRole('button', { name: 'Show diagram' }));
    act(() => session.dispatch({ type: 'RETURN_HOME' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });
});

describe('the count inspector as a bottom sheet on a narrow window', () => {
  const width = window.innerWidth;
  beforeEach(() => void (window.innerWidth = 400));
  afterEach(() => void (window.innerWidth = width));

  it('leaves the page usable and closes on Escape only from inside', async () => {
    const user = await mount('internal');
    const opener = screen.getByRole('button', { name: 'Show counts' });
    await user.click(opener);
    const sheet = screen.getByRole('dialog', { name: 'Count inspector' });
    expect(sheet).not.toHaveAttribute('aria-modal', 'true');
    expect(opener).toHaveFocus();
    await user.keyboard('{Escape}');
    await user.click(screen.getByRole('button', { name: 'Show diagram' }).parentElement!);
    expect(sheet).toBeInTheDocument();

    const handle = screen.getByRole('button', { name: 'Resize sheet' });
    handle.focus();
    await user.keyboard('{ArrowUp}');
    expect(sheet).toHaveClass('is-expanded');
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Count inspector' })).not.toBeInTheDocument();
    await waitFor(() => expect(opener).toHaveFocus());
  });
});

describe('surfaces as windows', () => {
  it('hands a diagram to its window opener', async () => {
    const user = await mount('external');
    await user.click(screen.getByRole('button', { name: 'Show diagram' }));
    await env.fake.waitForCall('window.create');
    const [created] = env.fake.callsTo('window.create') as Array<{ label: string; url: string }>;
    expect(created!.label).toMatch(/^mermaid-preview-main-/);
    expect(created!.url).toContain('mermaid=1');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });
});
