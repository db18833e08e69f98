import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n, initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { MermaidViewerShell, type MermaidViewerShellProps } from './MermaidViewerShell';

const renderDiagram = vi.fn();
vi.mock('../card-content/embeds/mermaidRender', async (original) => ({
  ...(await original<typeof import('../card-content/embeds/mermaidRender')>()),
  renderMermaidDiagram: (code: string, theme: string) => renderDiagram(code, theme),
}));

initTranslations('en');
const SVG = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300" width="400" height="300"><g id="drawn"/></svg>';
let fake: FakeBridge;

beforeEach(() => {
  fake = installFakeBridge();
  renderDiagram.mockReset();
  renderDiagram.mockResolvedValue({ ok: true, svg: SVG, dimensions: { width: 400, height: 300 } });
});
afterEach(() => {
  fake.restore();
  vi.useRealTimers();
});

function show(props: Partial<MermaidViewerShellProps> = {}) {
  const events: unknown[] = [];
  const onClose = vi.fn();
  render(
    <I18nextProvider i18n={i18n}>
      <MermaidViewerShell code="graph TD; A-->B" themeVariant="light" title="Plot: A/B?" presentation="surface"
        onLifecycle={(e) => events.push(e)} onClose={onClose} {...props} />
    </I18nextProvider>,
  );
  return { events, onClose };
}

describe('the diagram viewer', () => {
  it('shows the drawing, reports its lifecycle and zooms by a tenth', async () => {
    const { events } = show();
    expect(screen.getByText('Rendering Mermaid diagram...')).toBeInTheDocument();
    await waitFor(() => expect(document.getElementById('drawn')).not.toBeNull());
    expect(events).toEqual([{ type: 'render-start', codeLength: 15 }, { type: 'render-success', width: 400, height: 300 }]);
    expect(screen.getByText('100%')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Zoom In' }));
    expect(screen.getByText('110%')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Zoom Out' }));
    fireEvent.click(screen.getByRole('button', { name: 'Zoom Out' }));
    expect(screen.getByText('90%')).toBeInTheDocument();
  });

  it('says so when the diagram cannot be rendered, and keeps the controls off', async () => {
    renderDiagram.mockResolvedValue({ ok: false, error: 'Parse error on line 2' });
    const { events } = show();
    expect(await screen.findByText('This Mermaid diagram could not be rendered.')).toBeInTheDocument();
    expect(screen.getByText('Parse error on line 2')).toBeInTheDocument();
    expect(events.at(-1)).toEqual({ type: 'render-error', error: 'Parse error on line 2' });
    for (const name of ['Zoom In', 'Zoom Out', 'Fit', 'Reset', 'Export']) expect(screen.getByRole('button', { name })).toBeDisabled();
  });

  it('copies the fenced code and reads "Copied" for a second and a half', async () => {
    fake.answer('clipboard.write_text', () => null);
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Copy' }));
    const copiedAt = await screen.findByRole('button', { name: 'Copied' }).then(() => performance.now());
    expect(fake.callsTo('clipboard.write_text')).toEqual([{ text: '```mermaid\ngraph TD; A-->B\n```' }]);
    await screen.findByRole('button', { name: 'Copy' }, { timeout: 5000 });
    // Only a lower bound: a loaded machine may take longer to switch back.
    expect(performance.now() - copiedAt).toBeGreaterThanOrEqual(1400);
  });

  it('closes the export menu on Escape before it closes the viewer', async () => {
    const { onClose, events } = show();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Export' })).toBeEnabled());
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual(['PDF', 'PNG', 'SVG']);
    // As a key press, sent to what has the focus.
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledWith('escape');
    expect(events.at(-1)).toEqual({ type: 'close', reason: 'escape' });
  });

  it('closes a dialog on a click on the backdrop, not on one inside', async () => {
    const { onClose } = show({ presentation: 'dialog' });
    fireEvent.click(screen.getByText('Plot: A/B?'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('mermaid-viewer-overlay'));
    expect(onClose).toHaveBeenCalledWith('backdrop');
  });

  it('saves the padded SVG through the save dialog and names the file', async () => {
    let release: () => void = () => undefined;
    fake.answer('dialog.save', () => new Promise((resolve) => (release = () => resolve('/home/w/out/Plot- A-B-.svg'))));
    fake.answer('fs.write_file', () => null);
    show();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Export' })).toBeEnabled());
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'SVG' }));
    expect(await screen.findByRole('button', { name: 'Saving…' })).toBeDisabled();
    release();
    expect(await screen.findByRole('status')).toHaveTextContent('Saved Plot- A-B-.svg');
    expect(fake.callsTo('dialog.save')).toEqual([{ defaultPath: 'Plot- A-B-.svg', filters: [{ name: 'SVG', extensions: ['svg'] }] }]);
    const [write] = fake.callsTo('fs.write_file') as { path: string; contents: string }[];
    expect(write!.path).toBe('/home/w/out/Plot- A-B-.svg');
    const text = new TextDecoder().decode(Uint8Array.from(atob(write!.contents), (c) => c.charCodeAt(0)));
    expect(text).toMatch(/^<svg[^>]*viewBox="-16 -16 432 332"/);
    expect(screen.getByRole('button', { name: 'Export' })).toBeEnabled();
  });

  it('reports a failed save as an alert and writes nothing when the dialog is cancelled', async () => {
    fake.answer('dialog.save', () => null);
    show();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Export' })).toBeEnabled());
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'SVG' }));
    await waitFor(() => expect(fake.callsTo('dialog.save')).toHaveLength(1));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Export' })).toBeEnabled());
    expect(fake.callsTo('fs.write_file')).toEqual([]);
    expect(screen.queryByRole('status')).toBeNull();

    fake.answer('dialog.save', () => '/home/w/x.svg');
    fake.fail('fs.write_file', 'Permission denied');
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'SVG' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(/^Could not export the diagram: .*Permission denied/);
  });
});
