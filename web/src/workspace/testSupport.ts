// A workspace window's backend for tests: the fake document backend with the shell's window,
// event and dialog facilities, and document texts of any length.
import type { DocumentHandle } from '../bridge';
import { pathHandle } from '../document-handle';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { FakeDocumentBackend } from '../test/fakeDocumentBackend';
import { answerShell } from '../test/fakeShell';

export interface WorkspaceBackend {
  fake: FakeBridge;
  backend: FakeDocumentBackend;
  /** What the next open dialogs answer, in order; an empty queue answers "cancelled". */
  openAnswers: Array<string | null>;
  seedRecent(paths: string[]): void;
  restore(): void;
}

export function installWorkspaceBackend(): WorkspaceBackend {
  const fake = installFakeBridge();
  const backend = new FakeDocumentBackend(fake);
  answerShell(fake);
  const openAnswers: Array<string | null> = [];
  fake.answer('dialog.open', () => (openAnswers.length > 0 ? openAnswers.shift()! : null));
  return {
    fake,
    backend,
    openAnswers,
    seedRecent(paths) {
      const handles: DocumentHandle[] = paths.map(pathHandle);
      backend.configFiles.set('recent-file.json', JSON.stringify({ handle: handles[0] ?? null, handles }));
    },
    restore() {
      fake.restore();
      localStorage.clear();
    },
  };
}

/** A document with one board, its marker as given, padded in its first card to `length` characters. */
export function documentText(options: { fileOpen?: boolean; length?: number; board?: string } = {}): string {
  const head = `---\nfile_open: ${options.fileOpen ?? false}\nlanguage: en\n---\n\n# ${options.board ?? 'Plot'}\n\n## Ideas\n\n* first idea `;
  const tail = '\n\n## Archive\n';
  const length = options.length ?? 0;
  const pad = Math.max(0, length - head.length - tail.length);
  return head + 'x'.repeat(pad) + tail;
}
