// What the Read View shows: its own mode against the parent's focus and the chosen columns.
import { referenceColumnIndex } from '../board/model/columnFacts';
import type { Board, Column } from '../document';
import type { ReadScope } from '../view-options/readViewContent';
import type { CompanionScopeMode } from './preferences';

export type ParentScope = { kind: 'column'; columnId: string } | { kind: 'board' };

/** The active board's columns a reader can choose: not the reference column, and exported. */
export function availableColumns(board: Board | undefined): Column[] {
  if (!board) return [];
  const reference = referenceColumnIndex(board);
  return board.columns.filter((column, i) => {
    if (i === reference) return false;
    const exported = Object.prototype.hasOwnProperty.call(board.settings.exportColumns, column.name) ? board.settings.exportColumns[column.name] : undefined;
    return exported ?? !column.isArchive;
  });
}

export function effectiveReadScope(mode: CompanionScopeMode, parent: ParentScope, selected: readonly string[], board: Board | undefined): ReadScope {
  if (mode === 'allBoards') return { kind: 'allBoards' };
  if (mode === 'follow') return parent.kind === 'column' ? { kind: 'columns', columnIds: [parent.columnId] } : { kind: 'board' };
  if (mode === 'columns') {
    const available = new Set(availableColumns(board).map((c) => c.id));
    // Columns that are gone stay chosen, so they are shown again when they come back.
    const present = selected.filter((id) => available.has(id));
    return present.length > 0 ? { kind: 'columns', columnIds: present } : { kind: 'board' };
  }
  return { kind: 'board' };
}

export function sameReadScope(a: ReadScope, b: ReadScope): boolean {
  if (a.kind !== b.kind) return false;
  if (a.kind === 'column' && b.kind === 'column') return a.columnId === b.columnId;
  if (a.kind === 'columns' && b.kind === 'columns') return a.columnIds.length === b.columnIds.length && a.columnIds.every((id, i) => id === b.columnIds[i]);
  return true;
}

export function readParentScope(value: unknown): ParentScope | null {
  const scope = value && typeof value === 'object' ? (value as { scope?: unknown }).scope : undefined;
  if (!scope || typeof scope !== 'object') return null;
  const s = scope as { kind?: unknown; columnId?: unknown };
  if (s.kind === 'board') return { kind: 'board' };
  if (s.kind === 'column' && typeof s.columnId === 'string') return { kind: 'column', columnId: s.columnId };
  return null;
}
