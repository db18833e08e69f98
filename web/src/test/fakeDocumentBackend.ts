// A stand-in for the backend's document commands that behaves like the real one: revisions come
// from the content, a conditional save refuses a file that changed, backups can fail, saves can be
// held back, and every write reaches the watchers of its file as a change notice.
import type { DocumentHandle, FileRevision } from '../bridge';
import type { FakeBridge } from './fakeBridge';
import { sha256Hex, utf8Length } from './sha256';

interface StoredFile {
  content: string;
  mtimeMs: number;
}

export interface BackupRecord {
  path: string;
  content: string;
}

const STORY_MAP_CHANGED = 'Story Map changed on disk. Reload it before saving.';

function pathOf(handle: DocumentHandle): string {
  return handle.kind === 'path' ? handle.path : handle.lastKnownPath;
}

function splitName(path: string): { folder: string; stem: string; ext: string } {
  const cut = path.lastIndexOf('/');
  const folder = path.slice(0, cut + 1);
  const name = path.slice(cut + 1);
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return { folder, stem: name.replace(/\.$/, ''), ext: 'md' };
  return { folder, stem: name.slice(0, dot), ext: name.slice(dot + 1) };
}

export class FakeDocumentBackend {
  readonly files = new Map<string, StoredFile>();
  readonly backups: BackupRecord[] = [];
  readonly sidecars = new Map<string, string>();
  readonly configFiles = new Map<string, string>();
  readonly emitted: Array<{ event: string; payload: unknown }> = [];
  readonly dialogRequests: unknown[] = [];
  /** What the next save dialogs answer, in order; an empty queue answers "cancelled". */
  dialogAnswers: Array<string | null> = [];
  /** Set: the backup step of saves fails with this text. */
  saveBackupFailure: string | null = null;
  /** Set: `create_backup_file` fails with this text. */
  backupCommandFailure: string | null = null;
  /** Set: writing a story map side file fails with this text. */
  storyMapWriteFailure: string | null = null;
  private clock = 1_700_000_000_000;
  private holding = false;
  private held: Array<() => void> = [];
  private watches = new Map<number, string>();
  private nextWatch = 1;

  constructor(private readonly bridge: FakeBridge) {
    this.install();
  }

  seed(path: string, content: string): void {
    this.files.set(path, { content, mtimeMs: this.clock++ });
  }

  text(path: string): string | undefined {
    return this.files.get(path)?.content;
  }

  revisionOf(path: string): FileRevision {
    const file = this.files.get(path);
    if (!file) throw new Error(`no file ${path}`);
    return { mtimeMs: file.mtimeMs, size: utf8Length(file.content), hash: sha256Hex(file.content) };
  }

  /** Another program writes the file; the watchers hear of it. */
  writeExternally(path: string, content: string): void {
    this.seed(path, content);
    this.notify(path, 'modify');
  }

  notify(path: string, kind = 'modify'): void {
    for (const [id, watched] of this.watches) {
      if (watched === path) this.bridge.emitEvent('fs:change', { id, path, kind });
    }
  }

  watchedPaths(): string[] {
    return [...this.watches.values()];
  }

  /** Writes wait until the returned function is called (a slow file system). */
  holdWrites(): () => void {
    this.holding = true;
    return () => {
      this.holding = false;
      for (const resume of this.held.splice(0)) resume();
    };
  }

  get heldWrites(): number {
    return this.held.length;
  }

  private async writeGate(): Promise<void> {
    if (this.holding) await new Promise<void>((resume) => this.held.push(resume));
  }

  private read(path: string): StoredFile {
    const file = this.files.get(path);
    if (!file) throw `read_file_content failed for ${path}: No such file or directory (os error 2)`;
    return file;
  }

  private put(path: string, content: string): FileRevision {
    this.seed(path, content);
    this.notify(path, 'modify');
    return this.revisionOf(path);
  }

  private install(): void {
    const b = this.bridge;
    b.answer('read_file_snapshot_with_scope', ({ handle }) => {
      const path = pathOf(handle);
      return { content: this.read(path).content, revision: this.revisionOf(path) };
    });

    b.answer('write_file_if_unmodified', async ({ handle, expectedRevision, content, skipBackup }) => {
      await this.writeGate();
      const path = pathOf(handle);
      const current = this.read(path).content;
      const revision = this.revisionOf(path);
      if (revision.size !== expectedRevision.size || revision.hash !== expectedRevision.hash)
        return { status: 'conflict', revision };
      if (current === content) return { status: 'saved', revision };
      if (skipBackup !== true) {
        if (this.saveBackupFailure !== null) return { status: 'backupFailed', message: this.saveBackupFailure, revision };
        this.backups.push({ path, content: current });
      }
      return { status: 'saved', revision: this.put(path, content) };
    });

    b.answer('write_file_with_scope', async ({ handle, content, skipBackup }) => {
      await this.writeGate();
      const path = pathOf(handle);
      const existing = this.files.get(path);
      if (existing && existing.content !== content && skipBackup !== true) {
        if (this.saveBackupFailure !== null) throw `Backup failed: ${this.saveBackupFailure}`;
        this.backups.push({ path, content: existing.content });
      }
      return this.put(path, content);
    });

    b.answer('create_backup_file', async ({ handle, content }) => {
      await this.writeGate();
      if (this.backupCommandFailure !== null) throw this.backupCommandFailure;
      this.backups.push({ path: pathOf(handle), content });
      return null;
    });

    b.answer('save_read_only_copy_next_to_source', async ({ handle, content, copyTimestamp }) => {
      await this.writeGate();
      const { folder, stem, ext } = splitName(pathOf(handle));
      const ts = String(copyTimestamp).replace(/[^A-Za-z0-9_-]/g, '');
      const base = `${folder}${stem}.readonly-copy.${ts}`;
      let path = `${base}.${ext}`;
      for (let n = 1; this.files.has(path); n++) path = `${base}-${n}.${ext}`;
      const revision = this.put(path, content);
      return { handle: { kind: 'path', path }, content, revision };
    });

    b.answer('reveal_backup_folder', () => null);

    b.answer('read_story_map', ({ handle }) => this.sidecars.get(pathOf(handle)) ?? null);
    b.answer('write_story_map', ({ handle, expected, content }) => {
      const path = pathOf(handle);
      if (this.storyMapWriteFailure !== null) throw this.storyMapWriteFailure;
      if ((this.sidecars.get(path) ?? null) !== (expected ?? null)) throw STORY_MAP_CHANGED;
      this.sidecars.set(path, content);
      return null;
    });

    b.answer('fs.watch', ({ path }) => {
      const id = this.nextWatch++;
      this.watches.set(id, path);
      return id;
    });
    b.answer('fs.unwatch', ({ id }) => {
      this.watches.delete(id);
      return null;
    });

    b.answer('fs.read_text_file', ({ path }) => {
      const text = this.configFiles.get(path);
      if (text === undefined) throw `No such file: ${path}`;
      return text;
    });
    b.answer('fs.write_text_file', ({ path, contents }) => {
      this.configFiles.set(path, contents);
      return null;
    });

    b.answer('dialog.save', (options) => {
      this.dialogRequests.push(options);
      return this.dialogAnswers.length > 0 ? this.dialogAnswers.shift()! : null;
    });

    b.answer('event.emit', ({ event, payload }) => {
      this.emitted.push({ event, payload });
      return null;
    });
  }
}
