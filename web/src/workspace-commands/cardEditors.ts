// The card editors open in this window, so native menu items and other windows' questions can
// reach the one that has focus.

export interface CardEditorHandle {
  itemId: string;
  /** The editor's text field. */
  element: () => HTMLElement | null;
  undo: () => boolean;
  redo: () => boolean;
  /** Commits the draft as leaving the editor would. */
  commit?: () => void;
  /** The draft keeps fields that conflict with a change made underneath it. */
  inConflict?: () => boolean;
}

const editors = new Set<CardEditorHandle>();

export function registerCardEditor(handle: CardEditorHandle): () => void {
  editors.add(handle);
  return () => {
    editors.delete(handle);
  };
}

export function openCardEditors(): CardEditorHandle[] {
  return [...editors];
}

export function isCardEditorOpen(): boolean {
  return editors.size > 0;
}

export function focusedCardEditor(active: Element | null = document.activeElement): CardEditorHandle | null {
  if (!active) return null;
  for (const handle of editors) {
    const el = handle.element();
    if (el && (el === active || el.contains(active))) return handle;
  }
  return null;
}

/**
 * Commits every open card editor, as a change of how cards are shown requires. Refused, with
 * nothing committed, while any draft is in conflict.
 */
export function commitOpenCardEditors(): boolean {
  const open = [...editors];
  if (open.some((e) => e.inConflict?.())) return false;
  for (const editor of open) editor.commit?.();
  return true;
}
