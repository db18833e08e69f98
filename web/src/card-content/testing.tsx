// Test helpers: render card content with English texts and recorded services.
import { render } from '@testing-library/react';
import { vi } from 'vitest';
import { initTranslations } from '../i18n';
import { CardContent } from './CardContent';
import { CardContentServicesProvider } from './services';
import type { CardContentOptions, CardContentServices } from './types';

initTranslations('en');

export function fakeServices(overrides: Partial<CardContentServices> = {}): CardContentServices {
  return {
    openExternalUrl: vi.fn(),
    revealPath: vi.fn(),
    presentSurface: vi.fn(),
    renderDiagram: vi.fn(async (code: string) => {
      if (code.includes('bad')) throw new Error('Parse error on line 1');
      return '<svg><text>diagram</text></svg>';
    }),
    ...overrides,
  };
}

export function renderCard(text: string, options: Partial<CardContentOptions> = {}, services = fakeServices()) {
  const result = render(
    <CardContentServicesProvider services={services}>
      <CardContent text={text} options={{ syntax: 'markdown', ...options }} />
    </CardContentServicesProvider>,
  );
  const root = result.container.querySelector<HTMLElement>('[data-card-content]')!;
  return { ...result, root, services };
}

/** The rendered HTML without source offsets and line breaks between blocks. */
export function normalisedHtml(root: Element): string {
  return root.innerHTML.replace(/\n/g, '').replace(/ data-card-source-(start|end)="\d+"/g, '');
}
