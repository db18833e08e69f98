import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { bench, describe } from 'vitest';
import type { Board, Card, Column } from '../src/document';
import { createDefaultBoardSettings } from '../src/document/boardSettingsModel';
import { AppProvider, createDocumentSession } from '../src/document-state';
import { i18n, initTranslations } from '../src/i18n';
import { CATEGORIES } from '../src/settings/categories';
import { SettingsModal } from '../src/settings';
import { Samples } from './samples';

// The settings dialog opened on a 5,000-card document and searched for a word, key by key,
// against rendering its static category list alone; both measured in the same run and printed as
// a ratio. BENCH_SMOKE keeps the smoke run short.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const timing = smoke ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 } : { time: 2000, iterations: 10, warmupTime: 300, warmupIterations: 2 };

initTranslations('en');

const card = (id: string, text: string): Card => ({ id, text, tags: [], important: 0, dueDate: null, kind: 'card', groupId: null });

function boardOf(columns: number, cardsPerColumn: number): Board {
  let n = 0;
  return {
    id: 'b0',
    name: 'Plot',
    settings: createDefaultBoardSettings(),
    columns: Array.from({ length: columns }, (_, c): Column => ({
      id: `k${c}`,
      name: c === columns - 1 ? 'Archive' : `Column ${c + 1}`,
      isArchive: c === columns - 1,
      tint: null,
      items: Array.from({ length: cardsPerColumn }, () => card(`c${n++}`, `Scene ${n}: the keeper walks into the quiet room`)),
    })),
  } as Board;
}

const size = smoke ? { columns: 2, cards: 20 } : { columns: 10, cards: 500 };
const session = createDocumentSession({ notify: () => undefined, windowLabel: 'main' });
session.store.setState({ boards: [boardOf(size.columns, size.cards)], activeBoard: 0, documentHandle: { kind: 'path', path: '/docs/novel.md' } });

const samples = new Samples();
function measured(group: string, name: string, run: () => void, pair: [string, string]) {
  return samples.measure(`${group}:${name}`, run, timing, () => {
    if (name === pair[1]) samples.reportBaseline(group, pair);
  });
}

function StaticCategories() {
  const t = i18n.t.bind(i18n);
  return createElement(
    'div',
    { role: 'tablist' },
    CATEGORIES.map((c) =>
      createElement(
        'button',
        { key: c.key, type: 'button', role: 'tab' },
        createElement('span', null, t(`settings.categories.${c.key}.title`)),
        createElement('span', null, t(`settings.scopes.${c.scope}`)),
      ),
    ),
  );
}

// React's own root, not the testing library's render: the smoke run uses React's production
// build, which has no act().
const host = document.createElement('div');
document.body.append(host);
const root = createRoot(host);
const show = (element: ReturnType<typeof createElement> | null) => flushSync(() => root.render(element));

function type(field: HTMLInputElement, value: string): void {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, value);
  flushSync(() => field.dispatchEvent(new Event('input', { bubbles: true })));
}

const query = 'backup';
const group = `settings dialog (${size.columns * size.cards} cards)`;
const pair: [string, string] = ['category list', 'open and search'];
// The window's provider stays mounted, as in the program; only the dialog opens and closes.
const dialog = (open: boolean) => createElement(AppProvider, { session }, createElement(SettingsModal, { open, onClose: () => undefined }));
describe(group, () => {
  bench('baseline: the static category list rendered alone', ...measured(group, pair[0], () => {
    show(createElement(StaticCategories));
    show(null);
  }, pair));
  bench('the dialog opened and searched key by key', ...measured(group, pair[1], () => {
    show(dialog(true));
    const search = document.querySelector<HTMLInputElement>('input[type="search"]');
    if (!search) throw new Error('the dialog did not open');
    for (let i = 1; i <= query.length; i++) type(search, query.slice(0, i));
    const tabs = [...document.querySelectorAll<HTMLElement>('[role="tab"]')].map((t) => t.dataset.category);
    if (tabs.join() !== 'fileSaving') throw new Error(`the search for "${query}" shows ${tabs.join()}`);
    show(dialog(false));
  }, pair));
});
