// Toasts: short messages at the bottom right of the window, each gone after its duration. One
// store per page; every mounted toast host shows it.
import { createStore } from 'zustand/vanilla';

export const DEFAULT_TOAST_DURATION_MS = 3000;

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface Toast {
  id: number;
  text: string;
  action?: ToastAction;
  durationMs: number;
}

export interface ToastOptions {
  action?: ToastAction;
  durationMs?: number;
}

export const toastStore = createStore<{ toasts: Toast[] }>()(() => ({ toasts: [] }));

let nextId = 1;
const timers = new Map<number, ReturnType<typeof setTimeout>>();

export function dismissToast(id: number): void {
  const timer = timers.get(id);
  if (timer !== undefined) clearTimeout(timer);
  timers.delete(id);
  const { toasts } = toastStore.getState();
  if (toasts.some((t) => t.id === id)) toastStore.setState({ toasts: toasts.filter((t) => t.id !== id) });
}

/** Shows a toast, newest last. Never fails. */
export function showToast(text: string, options: ToastOptions = {}): number {
  const duration = options.durationMs;
  const toast: Toast = {
    id: nextId++,
    text,
    durationMs: typeof duration === 'number' && Number.isFinite(duration) && duration > 0 ? duration : DEFAULT_TOAST_DURATION_MS,
    ...(options.action ? { action: options.action } : {}),
  };
  toastStore.setState({ toasts: [...toastStore.getState().toasts, toast] });
  timers.set(toast.id, setTimeout(() => dismissToast(toast.id), toast.durationMs));
  return toast.id;
}

/** Runs the toast's action and removes the toast. */
export function runToastAction(toast: Toast): void {
  dismissToast(toast.id);
  try {
    toast.action?.run();
  } catch (error) {
    console.error('Toast action failed', error);
  }
}

export function clearToasts(): void {
  for (const timer of timers.values()) clearTimeout(timer);
  timers.clear();
  toastStore.setState({ toasts: [] });
}
