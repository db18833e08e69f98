import { fireEvent, render, screen } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n, initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { PdfViewer } from './PdfViewer';

const openPdfDocument = vi.fn();
vi.mock('../card-content/embeds/pdfPreview', () => ({ openPdfDocument: (src: string) => openPdfDocument(src), PdfLoadError: class extends Error {} }));
vi.mock('./PdfPageView', () => ({
  PdfPageView: ({ page, width }: { page: number; width: number }) => <p data-testid="page">{`page ${page} at ${Math.round(width)}`}</p>,
}));

initTranslations('en');
let fake: FakeBridge;
const destroy = vi.fn();

beforeEach(() => {
  fake = installFakeBridge();
  fake.answer('window.set_always_on_top', () => null);
  openPdfDocument.mockReset();
  destroy.mockReset();
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1024 });
});
afterEach(() => fake.restore());

function show(pages: number | Error) {
  openPdfDocument.mockImplementation(async () => {
    if (pages instanceof Error) throw pages;
    return { pdfjs: {}, pdf: { numPages: pages, destroy } };
  });
  return render(<I18nextProvider i18n={i18n}><PdfViewer src="asset://localhost/a.pdf" filename="a.pdf" presentation="surface" /></I18nextProvider>);
}

const button = (name: string) => screen.getByRole('button', { name });

describe('the PDF viewer', () => {
  it('pages through the document between its first and last page', async () => {
    show(3);
    expect(screen.getAllByText('Loading PDF...').length).toBeGreaterThan(0);
    expect(await screen.findByText('Page 1 of 3')).toBeInTheDocument();
    expect(button('Previous')).toBeDisabled();
    fireEvent.click(button('Next'));
    expect(screen.getByText('Page 2 of 3')).toBeInTheDocument();
    expect(screen.getByTestId('page')).toHaveTextContent('page 2 at 992');
    fireEvent.click(button('Next'));
    expect(button('Next')).toBeDisabled();
    expect(button('Previous')).toBeEnabled();
  });

  it('shows page 1 of 1 with both paging buttons off', async () => {
    show(1);
    expect(await screen.findByText('Page 1 of 1')).toBeInTheDocument();
    expect(button('Previous')).toBeDisabled();
    expect(button('Next')).toBeDisabled();
  });

  it('zooms out to half and no further, drawing the page at half the width', async () => {
    show(2);
    await screen.findByText('Page 1 of 2');
    for (let i = 0; i < 6; i++) fireEvent.click(button('Zoom Out'));
    expect(screen.getByText('50%')).toBeInTheDocument();
    expect(screen.getByTestId('page')).toHaveTextContent('page 1 at 496');
    fireEvent.click(button('Reset'));
    expect(screen.getByText('100%')).toBeInTheDocument();
  });

  it('says so when the file does not load', async () => {
    show(new Error('Invalid PDF structure'));
    expect(await screen.findByRole('alert')).toHaveTextContent('This PDF could not be rendered.');
  });

  it('keeps the zoom behind "More controls" in a narrow view, closed again by Escape', async () => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 500 });
    show(2);
    await screen.findByText('Page 1 of 2');
    expect(screen.queryByRole('button', { name: 'Zoom In' })).toBeNull();
    fireEvent.click(button('More controls'));
    fireEvent.click(button('Zoom In'));
    expect(screen.getByText('110%')).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
  });
});

describe('the PDF inside a card', () => {
  const inline = async (pages: number) => {
    openPdfDocument.mockResolvedValue({ pdfjs: {}, pdf: { numPages: pages, destroy } });
    const { PdfEmbedInner } = await import('./PdfEmbedInner');
    const onOpen = vi.fn();
    render(<I18nextProvider i18n={i18n}><PdfEmbedInner src="asset://localhost/b.pdf" filename="b.pdf" onOpen={onOpen} /></I18nextProvider>);
    return onOpen;
  };

  it('shows one page at 500 pixels without paging controls', async () => {
    const onOpen = await inline(1);
    expect(await screen.findByTestId('page')).toHaveTextContent('page 1 at 500');
    expect(screen.queryByRole('button', { name: 'Next' })).toBeNull();
    fireEvent.click(button('b.pdf'));
    expect(onOpen).toHaveBeenCalled();
  });

  it('pages through a longer file', async () => {
    await inline(3);
    await screen.findByTestId('page');
    expect(button('Previous')).toBeDisabled();
    fireEvent.click(button('Next'));
    expect(screen.getByTestId('page')).toHaveTextContent('page 2 at 500');
    expect(screen.getByText('/').parentElement).toHaveTextContent('Previous2/3Next');
  });
});
