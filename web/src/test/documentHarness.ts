// A document window's session over the fake document backend, with the clock under the test's
// control.
import { vi } from 'vitest';
import type { DocumentHandle } from '../bridge';
import { pathHandle } from '../document-handle';
import {
  createDocumentSession,
  type DocumentSession,
  type DocumentSessionOptions,
  type DocumentWindowAction,
  type OpenOptions,
} from '../document-state';
import { initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from './fakeBridge';
import { FakeDocumentBackend } from './fakeDocumentBackend';

initTranslations('en');

export const PATH = '/docs/novel.md';
export const HANDLE: DocumentHandle = pathHandle(PATH);

export const DOCUMENT = `---
file_open: false
language: en
---

# Plot

## Ideas

* first idea

## Archive
`;

export interface Harness {
  fake: FakeBridge;
  backend: FakeDocumentBackend;
  session: DocumentSession;
  toasts: string[];
  /** Conditional writes posted before the document's own open-marker write settled. */
  writesAtOpen: number;
  /** Lets queued file work and its answers run without moving the clock. */
  settle(): Promise<void>;
  /** Moves the clock, then settles. */
  advance(ms: number): Promise<void>;
  /** Moves the clock without waiting for file work (which may be held back). */
  tick(ms: number): Promise<void>;
  /** Sets the first card's text, as a writer's edit would. */
  edit(text: string): void;
  dispatch(action: DocumentWindowAction): void;
  /** Conditional writes sent since the document was opened. */
  modelWrites(): Array<{ content: string; skipBackup?: boolean; expectedRevision: unknown }>;
  dispose(): void;
}

export function createHarness(options: DocumentSessionOptions = {}): Harness {
  vi.useFakeTimers({ now: new Date(2025, 2, 2, 14, 3, 9) });
  const fake = installFakeBridge();
  const backend = new FakeDocumentBackend(fake);
  const toasts: string[] = [];
  const session = createDocumentSession({ notify: (t) => toasts.push(t), windowLabel: 'main', ...options });
  session.start();
  const settle = async () => {
    for (let i = 0; i < 4; i++) {
      await vi.advanceTimersByTimeAsync(0);
      await session.whenIdle();
    }
  };
  const h: Harness = {
    fake,
    backend,
    session,
    toasts,
    writesAtOpen: 0,
    settle,
    async advance(ms) {
      await vi.advanceTimersByTimeAsync(ms);
      await settle();
    },
    async tick(ms) {
      await vi.advanceTimersByTimeAsync(ms);
    },
    edit(text) {
      session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { text } });
    },
    dispatch: session.dispatch,
    modelWrites() {
      return (fake.callsTo('write_file_if_unmodified') as ReturnType<Harness['modelWrites']>).slice(h.writesAtOpen);
    },
    dispose() {
      session.dispose();
      fake.restore();
      vi.useRealTimers();
      localStorage.clear();
    },
  };
  return h;
}

/** Seeds the file and opens it in the harness's window; answers once the marker write is done. */
export async function openIn(h: Harness, text: string = DOCUMENT, options: OpenOptions = {}, path = PATH) {
  h.backend.seed(path, text);
  const result = await h.session.openDocument(pathHandle(path), options);
  await h.settle();
  h.writesAtOpen = h.fake.callsTo('write_file_if_unmodified').length;
  return result;
}

export const firstCardText = (h: Harness) => h.session.getState().boards[0]!.columns[0]!.items[0]!.text;
