// Whether this window's jobs dialog is open; any button, toast or command can open it.
import { useSyncExternalStore } from 'react';

let open = false;
const listeners = new Set<() => void>();
const set = (next: boolean) => {
  open = next;
  listeners.forEach((l) => l());
};

export const openJobsDialog = () => set(true);
export const closeJobsDialog = () => set(false);
const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};
export const useJobsDialogOpen = () => useSyncExternalStore(subscribe, () => open);
