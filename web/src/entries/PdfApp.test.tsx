import { fireEvent, render, screen } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { encodeQueryPayload } from '../boot/queryPayload';
import { i18n, initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import PdfApp from './PdfApp';

vi.mock('../pdf-viewer/PdfViewer', () => ({ PdfViewer: ({ filename }: { filename: string }) => <p>{`viewing ${filename}`}</p> }));

initTranslations('en');
let fake: FakeBridge;

function open(payload: unknown) {
  const query = new URLSearchParams({ pdf: '1', parent: 'main' });
  if (payload !== undefined) query.set('payload', encodeQueryPayload(payload));
  window.history.replaceState(null, '', `/index.html?${query}`);
  render(<I18nextProvider i18n={i18n}><PdfApp /></I18nextProvider>);
}

beforeEach(() => {
  fake = installFakeBridge();
  window.__tessmarchWindowLabel = 'pdf-preview-main-1';
  for (const cmd of ['window.set_title', 'event.emit', 'close_window']) fake.answer(cmd, () => null);
});
afterEach(() => {
  fake.restore();
  delete window.__tessmarchWindowLabel;
});

describe('the PDF window', () => {
  it('shows its file under its title and closes on Escape', async () => {
    open({ src: 'asset://localhost/a.pdf', filename: 'a.pdf', themeVariant: 'light' });
    expect(screen.getByText('viewing a.pdf')).toBeInTheDocument();
    expect(fake.callsTo('window.set_title')).toContainEqual({ title: 'PDF a.pdf' });
    fireEvent.keyDown(window, { key: 'Escape' });
    await fake.waitForCall('close_window');
    expect(fake.callsTo('event.emit')).toContainEqual({ event: 'pdf:closed', payload: { label: 'pdf-preview-main-1' } });
  });

  it.each([undefined, { filename: 'a.pdf' }])('without a source (%j) says no PDF is loaded', (payload) => {
    open(payload);
    expect(screen.getByText('No PDF loaded.')).toBeInTheDocument();
  });
});
