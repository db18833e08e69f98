// Watching one document file through the shell's file-watch facility.
import { listen } from './events';
import { invoke } from './invoke';

// The shell reports every change of a watched file to the window that watches it.
export const FILE_CHANGE_EVENT = 'fs:change';

export interface FileChangeNotice {
  // The id that `fs.watch` answered.
  id: number;
  path: string;
  // What the shell saw ("modify", "create", "remove", "rename", …); callers treat every kind alike.
  kind: string;
}

function isNotice(value: unknown): value is FileChangeNotice {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return typeof v.id === 'number' && typeof v.path === 'string';
}

/**
 * Starts watching `path` and calls `onChange` for each notice about it. Resolves with the function
 * that stops the watch; rejects when the shell refuses the watch.
 */
export async function watchFile(path: string, onChange: (notice: FileChangeNotice) => void): Promise<() => void> {
  let id: number | null = null;
  // Listen first: a notice may arrive before the watch call answers, and it names our id.
  const early: FileChangeNotice[] = [];
  const unlisten = listen<unknown>(FILE_CHANGE_EVENT, (payload) => {
    if (!isNotice(payload)) return;
    if (id === null) early.push(payload);
    else if (payload.id === id) onChange(payload);
  });
  try {
    id = await invoke('fs.watch', { path });
  } catch (error) {
    unlisten();
    throw error;
  }
  for (const notice of early) if (notice.id === id) onChange(notice);
  let stopped = false;
  const watched = id;
  return () => {
    if (stopped) return;
    stopped = true;
    unlisten();
    invoke('fs.unwatch', { id: watched }).catch(() => {
      // The watch may already be gone with its file; nothing is left to undo.
    });
  };
}
