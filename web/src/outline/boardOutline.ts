// What the outline does to the document when it sits beside the board: each edit checked against
// the document as it is now and handed to the window's reducer as one undoable step. The story
// map gives the panel edits of its own.
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import type { DocumentSession } from '../document-state';
import type { OutlineEntry, OutlinePlacement } from '../editing';
import { requestBoardRename } from '../side-panel/boardRename';
import { commitInlineEditors } from './navigate';
import { prepareRename, saveRename, type RenameDraft } from './rename';
import type { OutlineNode } from './tree';

/** An edit's answer: nothing, or the translation key of why it did not happen. */
export interface OutlineEditResult {
  error?: string;
}

export type OutlineDirection = 'up' | 'down' | 'left' | 'right';
export type OutlineSelection = { kind: 'columns' | 'cards'; ids: string[] } | null;

export interface OutlineEdits {
  prepareRename: (node: OutlineNode) => { draft: RenameDraft } | { error: string } | null;
  onRename: (draft: RenameDraft, value: string, node: OutlineNode) => OutlineEditResult;
  /** Null when moves may start now, else why not. */
  prepareMove: () => string | null;
  onMove: (sources: OutlineEntry[], target: OutlineEntry, placement: OutlinePlacement) => OutlineEditResult;
  onDelete: (sources: OutlineEntry[]) => OutlineEditResult;
  onKeyboard: (sources: OutlineEntry[], direction: OutlineDirection, duplicate: boolean) => OutlineEditResult;
  onHistory: (redo: boolean) => void;
  selectedKeys?: OutlineSelection;
  onSelectionChange: (selection: OutlineSelection) => void;
}

export function boardOutlineEdits(session: DocumentSession): OutlineEdits {
  const checked = (run: () => void): OutlineEditResult => {
    if (editingLocked(session.getState())) return { error: 'outline.moveUnavailable' };
    if (!commitInlineEditors()) return { error: 'outline.draftConflict' };
    const before = session.getState().boards;
    run();
    return session.getState().boards === before ? { error: 'outline.moveErrors.invalid' } : {};
  };
  const expected = () => {
    const now = session.getState();
    return { expectedBoards: now.boards, expectedSettings: now.settings };
  };
  return {
    prepareRename: (node) => {
      if (editingLocked(session.getState())) return { error: 'outline.renameUnavailable' };
      if (!commitInlineEditors()) return { error: 'outline.draftConflict' };
      const draft = prepareRename(session.getState().boards, node);
      return draft ? { draft } : null;
    },
    onRename: (draft, value, node) => {
      const now = session.getState();
      const outcome = saveRename(now.boards, now.settings, draft, value, node);
      if (outcome.kind === 'error') return { error: outcome.key };
      if (outcome.kind === 'board') requestBoardRename(session, outcome.index, outcome.name);
      else if (outcome.kind === 'action') dispatchBoard(session, outcome.action);
      return {};
    },
    prepareMove: () => (editingLocked(session.getState()) ? 'outline.moveUnavailable' : null),
    onMove: (sources, target, placement) =>
      checked(() => dispatchBoard(session, { type: 'MOVE_OUTLINE', request: { sources, target, placement }, ...expected() })),
    onDelete: (sources) => checked(() => dispatchBoard(session, { type: 'DELETE_OUTLINE', sources, ...expected() })),
    onKeyboard: (sources, direction, duplicate) =>
      checked(() => dispatchBoard(session, { type: 'OUTLINE_KEYBOARD', request: { sources, direction, duplicate }, ...expected() })),
    onHistory: (redo) => {
      if (commitInlineEditors()) dispatchBoard(session, { type: redo ? 'REDO' : 'UNDO' });
    },
    onSelectionChange: (selection) => {
      const current = session.getState().documentSelection;
      if (JSON.stringify(current) !== JSON.stringify(selection)) dispatchBoard(session, { type: 'SET_DOCUMENT_SELECTION', selection });
    },
  };
}
