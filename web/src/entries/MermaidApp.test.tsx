import { render, screen, waitFor } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { encodeQueryPayload } from '../boot/queryPayload';
import { i18n, initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import MermaidApp from './MermaidApp';

const renderDiagram = vi.fn();
vi.mock('../card-content/embeds/mermaidRender', async (original) => ({
  ...(await original<typeof import('../card-content/embeds/mermaidRender')>()),
  renderMermaidDiagram: (code: string) => renderDiagram(code),
}));

initTranslations('en');
let fake: FakeBridge;
const origin = { documentPath: '/home/w/story.md', boardName: 'Plot', cardId: 'c1' };

function open(payload: unknown) {
  const query = new URLSearchParams({ mermaid: '1', parent: 'main' });
  if (payload !== undefined) query.set('payload', encodeQueryPayload(payload));
  query.set('origin', encodeQueryPayload(origin));
  window.history.replaceState(null, '', `/index.html?${query}`);
  render(<I18nextProvider i18n={i18n}><MermaidApp /></I18nextProvider>);
}

beforeEach(() => {
  fake = installFakeBridge();
  window.__tessmarchWindowLabel = 'mermaid-preview-main-1';
  for (const cmd of ['window.set_title', 'event.emit', 'close_window']) fake.answer(cmd, () => null);
  fake.answer('window.geometry', () => ({ x: 10, y: 20, width: 980, height: 720, scaleFactor: 2 }));
  renderDiagram.mockImplementation(async (code: string) => ({ ok: true, svg: `<svg viewBox="0 0 10 10"><text>${code}</text></svg>`, dimensions: { width: 10, height: 10 } }));
});
afterEach(() => {
  fake.restore();
  document.documentElement.classList.remove('dark');
  delete window.__tessmarchWindowLabel;
});

describe('the diagram window', () => {
  it('shows its payload, takes a new one on sync and answers a collect request', async () => {
    open({ code: 'graph LR; one', themeVariant: 'dark' });
    expect(await screen.findByText('graph LR; one')).toBeInTheDocument();
    expect(screen.getByText('Rendered locally inside the app')).toBeInTheDocument();
    expect(document.documentElement).toHaveClass('dark');
    expect(fake.callsTo('window.set_title')).toContainEqual({ title: 'Mermaid Diagram' });

    fake.emitEvent('mermaid:sync-mermaid', { payload: { code: 'graph LR; two', themeVariant: 'light' } }, 'main');
    expect(await screen.findByText('graph LR; two')).toBeInTheDocument();
    expect(document.documentElement).not.toHaveClass('dark');

    fake.emitEvent('session:collect-request', { requestId: 'r1' }, 'doc-7');
    await waitFor(() => expect(fake.callsTo('event.emit').some((c) => (c as { event: string }).event === 'session:collect-asset-response')).toBe(true));
    const answer = fake.callsTo('event.emit').find((c) => (c as { event: string }).event === 'session:collect-asset-response') as { payload: unknown };
    expect(answer.payload).toEqual({
      requestId: 'r1',
      snapshot: {
        kind: 'mermaid', label: 'mermaid-preview-main-1', title: 'Mermaid Diagram', origin,
        payload: { code: 'graph LR; two', themeVariant: 'light' },
        window: { x: 10, y: 20, width: 980, height: 720, unit: 'logical', scaleFactor: 2 },
      },
    });
  });

  it('announces its closing and closes on a close request', async () => {
    open({ code: 'graph LR; one', themeVariant: 'light' });
    await screen.findByText('graph LR; one');
    fake.emitEvent('window:close-requested', { label: 'someone-else' });
    fake.emitEvent('window:close-requested', { label: 'mermaid-preview-main-1' });
    await fake.waitForCall('close_window');
    expect(fake.callsTo('event.emit')).toContainEqual({ event: 'mermaid:closed', payload: { label: 'mermaid-preview-main-1' } });
    expect(fake.callsTo('close_window')).toHaveLength(1);
  });

  it.each([undefined, { code: 42 }, 'not an object'])('without a readable payload (%j) says no diagram is loaded', (payload) => {
    open(payload);
    expect(screen.getByText('No Mermaid diagram loaded.')).toBeInTheDocument();
  });
});
