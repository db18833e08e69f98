// The shell's open, save and message dialogs. Each answers what the user chose; a cancelled dialog
// answers null, never an error.
import type { DialogFilter, SaveDialogOptions } from './facilities';
import { invoke } from './invoke';

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  /** Choose a folder instead of a file. */
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageDialogOptions {
  title?: string;
  message: string;
  kind?: MessageKind;
  /** Button labels, in the order shown; the first is the default. */
  buttons?: string[];
}

declare module './facilities' {
  interface Facilities {
    // One path, several when `multiple` is set, or null when cancelled.
    'dialog.open': { args: OpenDialogOptions; result: string | string[] | null };
    // The label of the button pressed, or null when the dialog was dismissed without one.
    'dialog.message': { args: MessageDialogOptions; result: string | null };
  }
}

/** The chosen path, or null when the user cancelled. With `multiple` the first chosen path. */
export async function openFileDialog(options: OpenDialogOptions = {}): Promise<string | null> {
  const chosen = await invoke('dialog.open', options);
  if (Array.isArray(chosen)) return chosen.find((p) => typeof p === 'string' && p !== '') ?? null;
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}

/** Every chosen path; an empty list when the user cancelled. */
export async function openFilesDialog(options: Omit<OpenDialogOptions, 'multiple'> = {}): Promise<string[]> {
  const chosen = await invoke('dialog.open', { ...options, multiple: true });
  if (Array.isArray(chosen)) return chosen.filter((p): p is string => typeof p === 'string' && p !== '');
  return typeof chosen === 'string' && chosen !== '' ? [chosen] : [];
}

export async function saveFileDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  const chosen = await invoke('dialog.save', options);
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}

/** The label of the button the user pressed; null when the dialog was dismissed without one. */
export async function messageDialog(options: MessageDialogOptions): Promise<string | null> {
  const pressed = await invoke('dialog.message', options);
  return typeof pressed === 'string' ? pressed : null;
}
