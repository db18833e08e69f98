// Test helpers: a window's document session over a small document, with cards rendered in it.
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { vi } from 'vitest';
import { parseBoardDocument } from '../document';
import { pathHandle } from '../document-handle';
import { AppProvider, createDocumentSession, type DocumentSession } from '../document-state';
import { initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { CardList } from './CardList';
import { CardServicesProvider, type CardServices } from './cardServices';

initTranslations('en');

export const DOCUMENT_PATH = '/books/novel.md';

export function boardMarkdown(cards: string): string {
  return `---\nauto_save: false\n---\n\n# Plot\n\n## Todo\n\n${cards}\n\n## Done\n\n## Archive\n`;
}

export function fakeCardServices(overrides: Partial<CardServices> = {}): CardServices {
  return {
    readClipboardText: vi.fn(async () => null),
    writeClipboardText: vi.fn(async () => undefined),
    makePasteFileName: (ext: string) => `paste-20250302-140309-3f2a.${ext}`,
    ...overrides,
  };
}

export interface CardsHarness {
  fake: FakeBridge;
  session: DocumentSession;
  toasts: string[];
  services: CardServices;
  user: ReturnType<typeof userEvent.setup>;
  /** The texts of the first column's cards. */
  texts: (column?: number) => string[];
  card: (position: number) => HTMLElement;
}

export interface RenderOptions {
  services?: Partial<CardServices>;
  readOnly?: boolean;
  /** Shown instead of the card list. */
  content?: ReactNode;
}

export function renderCards(markdown: string, options: RenderOptions = {}): CardsHarness {
  const fake = installFakeBridge();
  fake.answer('fs.watch', () => 1);
  fake.answer('fs.unwatch', () => null);
  const toasts: string[] = [];
  const session = createDocumentSession({ notify: (text) => toasts.push(text), windowLabel: 'main' });
  const doc = parseBoardDocument(markdown);
  session.dispatch({
    type: 'LOAD_FILE',
    handle: pathHandle(DOCUMENT_PATH),
    revision: { hash: 'abc', size: markdown.length, mtimeMs: 0 },
    boards: doc.boards,
    settings: doc.settings,
    hasWelcomeScreenSettings: true,
    readOnly: options.readOnly ?? false,
  });
  const services = fakeCardServices(options.services);
  render(
    <AppProvider session={session}>
      <CardServicesProvider services={services}>
        {options.content ?? <CardList />}
      </CardServicesProvider>
    </AppProvider>,
  );
  return {
    fake,
    session,
    toasts,
    services,
    // The menus are large; checking pointer-events up the tree for every press is slow in jsdom.
    user: userEvent.setup({ pointerEventsCheck: 0 }),
    texts: (column = 0) => session.getState().boards[0]!.columns[column]!.items.map((c) => c.text),
    card: (position) => screen.getAllByRole('article', { name: `Card ${position}` })[0]!,
  };
}

