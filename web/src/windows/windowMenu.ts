import { invoke } from '../bridge';

// Keeps the native Window menu's entry for this window current; a failure only costs a stale entry.
export async function syncWindowMenuEntry(): Promise<void> {
  await invoke('sync_window_menu_entry', {}).catch(() => undefined);
}
