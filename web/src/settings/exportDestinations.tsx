// "Export destinations" in the Export category: the story export editor works on the dialog's
// copy of this document's destinations, which "Save settings" stores before anything else.
// The story export code binds its store and editor here, so the dialog does not depend on it.
import { useState, type ComponentType } from 'react';
import type { SettingsRow } from './categories';

export interface ExportDestinationsBinding<T> {
  /** The stored destinations of a document (its defaults for an unsaved one). */
  read(documentPath: string | null): T;
  /** Stores them; false when storing failed. */
  write(documentPath: string | null, value: T): boolean;
  /** The chosen folders, which the settings search also matches. */
  folders(value: T): string[];
  Editor: ComponentType<{ value: T; onChange: (next: T) => void }>;
}

let bound: ExportDestinationsBinding<unknown> | null = null;

/** Called once by the story export code; null unbinds (tests). */
export function bindExportDestinations<T>(binding: ExportDestinationsBinding<T> | null): void {
  bound = binding as ExportDestinationsBinding<unknown> | null;
}

export interface ExportDestinationsDraft {
  /** The editor's row, or null while no editor is bound. */
  row: SettingsRow | null;
  /** Texts the Export category also matches: "RenPy" and the chosen folders. */
  searchTexts: string[];
  save?: () => boolean;
}

/** Read once when the dialog opens; the dialog mounts afresh on every opening. */
export function useExportDestinationsDraft(documentPath: string | null, title: string): ExportDestinationsDraft {
  const [binding] = useState(() => bound);
  const [value, setValue] = useState<unknown>(() => binding?.read(documentPath) ?? null);
  if (!binding) return { row: null, searchTexts: ['RenPy'] };
  const folders = binding.folders(value);
  const { Editor } = binding;
  return {
    row: { id: 'exportDestinations', texts: [title, ...folders], render: () => <Editor value={value} onChange={setValue} /> },
    searchTexts: ['RenPy', ...folders],
    save: () => binding.write(documentPath, value),
  };
}
