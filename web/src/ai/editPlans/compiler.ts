// The working copy a plan compiles against, and how step references resolve in it.
import type { Board, BoardDocument, Card, Column, DocumentSettings } from '../../document';
import { applyDocumentAction, type MapAction } from '../../editing';
import { fail } from '../apply/failure';
import { cardTitle } from './rules';
import type { Placement, PlanLocation } from './planTypes';

export type ItemUse = 'change' | 'copy' | 'anchor' | 'read';

export interface Located {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  board: Board;
  column: Column;
  item: Card;
}

export interface ResolvedPlacement {
  boardIndex: number;
  columnIndex: number;
  index: number;
  groupId: string | null;
  location: PlanLocation;
}

export interface CompileOptions {
  settings: DocumentSettings;
  referencedIds: ReadonlySet<string>;
  fullTextIds: ReadonlySet<string>;
  editableIds: ReadonlySet<string>;
  requestBoardIndex: number;
  newId: () => string;
  reduce: (document: BoardDocument, action: MapAction) => BoardDocument | null;
}

type KeyTarget = { kind: 'item'; id: string } | { kind: 'board'; id: string } | { kind: 'column'; id: string; boardId: string };

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export const isForeign = (board: Board): boolean => {
  const source = (board as Board & { sourceDocumentPath?: string | null }).sourceDocumentPath;
  return typeof source === 'string' && source !== '';
};

export class PlanCompiler {
  readonly keys = new Map<string, KeyTarget>();
  readonly created = new Set<string>();
  readonly createdBoards = new Set<string>();
  readonly splitCards = new Set<string>();
  readonly headingCards = new Set<string>();
  private readonly requestBoardId: string | null;

  constructor(
    public doc: BoardDocument,
    readonly options: CompileOptions,
  ) {
    this.requestBoardId = doc.boards[options.requestBoardIndex]?.id ?? null;
  }

  get settings(): DocumentSettings {
    return this.options.settings;
  }

  locate(id: string, doc: BoardDocument = this.doc): Located | null {
    for (let b = 0; b < doc.boards.length; b++) {
      const board = doc.boards[b]!;
      for (let c = 0; c < board.columns.length; c++) {
        const column = board.columns[c]!;
        const i = column.items.findIndex((item) => item.id === id);
        if (i !== -1) return { boardIndex: b, columnIndex: c, itemIndex: i, board, column, item: column.items[i]! };
      }
    }
    return null;
  }

  item(ref: string, use: ItemUse, fullText: boolean, kinds: readonly Card['kind'][]): Located {
    const key = this.keys.get(ref);
    let id = ref;
    if (key?.kind === 'item') id = key.id;
    else {
      const o = this.options;
      if (!o.referencedIds.has(ref)) fail('ai.edit.errors.unknownCard');
      if (use !== 'read' && !o.editableIds.has(ref)) {
        fail(use === 'change' ? 'ai.edit.errors.notEditable' : use === 'copy' ? 'ai.edit.errors.notCopyable' : 'ai.edit.errors.evidenceAnchor');
      }
      if (fullText && !o.fullTextIds.has(ref)) fail('ai.edit.errors.notFullySupplied');
    }
    const found = this.locate(id);
    if (!found) fail('ai.edit.errors.cardGone');
    if (!kinds.includes(found.item.kind)) fail(found.item.kind === 'group' ? 'ai.edit.errors.notACard' : 'ai.edit.errors.notAGroup');
    if (isForeign(found.board)) fail('ai.feedback.foreignDocument');
    return found;
  }

  boardIndex(ref: string | null | undefined): number {
    let index: number;
    if (ref == null) {
      index = this.doc.boards.findIndex((b) => b.id === this.requestBoardId);
      if (index === -1) fail('ai.edit.errors.unknownBoard');
    } else {
      const key = this.keys.get(ref);
      if (key?.kind === 'board') index = this.doc.boards.findIndex((b) => b.id === key.id);
      else {
        const matches = this.doc.boards.flatMap((b, i) => (sameName(b.name, ref) ? [i] : []));
        if (matches.length > 1) fail('ai.edit.errors.ambiguousName');
        index = matches[0] ?? -1;
      }
      if (index === -1) fail('ai.edit.errors.unknownBoard');
    }
    if (isForeign(this.doc.boards[index]!)) fail('ai.feedback.foreignDocument');
    return index;
  }

  /** A column by key (which also fixes its board) or by name on the board. */
  column(ref: string, boardRef: string | null | undefined): { boardIndex: number; columnIndex: number } {
    const key = this.keys.get(ref);
    if (key?.kind === 'column') {
      const boardIndex = this.doc.boards.findIndex((b) => b.id === key.boardId);
      const columnIndex = this.doc.boards[boardIndex]?.columns.findIndex((c) => c.id === key.id) ?? -1;
      if (columnIndex === -1) fail('ai.edit.errors.unknownColumn');
      if (isForeign(this.doc.boards[boardIndex]!)) fail('ai.feedback.foreignDocument');
      return { boardIndex, columnIndex };
    }
    const boardIndex = this.boardIndex(boardRef);
    const matches = this.doc.boards[boardIndex]!.columns.flatMap((c, i) => (sameName(c.name, ref) ? [i] : []));
    if (matches.length > 1) fail('ai.edit.errors.ambiguousName');
    if (matches.length === 0) fail('ai.edit.errors.unknownColumn');
    return { boardIndex, columnIndex: matches[0]! };
  }

  placement(p: Placement, movingId: string | null): ResolvedPlacement {
    if (p.kind === 'column') {
      const { boardIndex, columnIndex } = this.column(p.column, p.board);
      const board = this.doc.boards[boardIndex]!;
      const column = board.columns[columnIndex]!;
      return {
        boardIndex,
        columnIndex,
        index: p.position === 'start' ? 0 : column.items.length,
        groupId: null,
        location: { board: board.name, column: column.name, relation: p.position },
      };
    }
    const target = this.keys.get(p.ref)?.kind === 'item' ? (this.keys.get(p.ref) as { id: string }).id : p.ref;
    if (movingId !== null && target === movingId) fail('ai.edit.errors.selfReference');
    const anchor = this.item(p.ref, 'anchor', false, p.kind === 'group' ? ['group'] : ['card', 'group']);
    const { board, column, item } = anchor;
    const base = { boardIndex: anchor.boardIndex, columnIndex: anchor.columnIndex };
    const where = (relation: string) => ({ board: board.name, column: column.name, relation, anchor: cardTitle(item) });
    if (p.kind === 'group') {
      let end = anchor.itemIndex + 1;
      while (end < column.items.length && column.items[end]!.groupId === item.id) end++;
      return { ...base, index: end, groupId: item.id, location: where('in') };
    }
    if (p.kind === 'after') {
      const groupId = item.kind === 'group' ? item.id : item.groupId;
      return { ...base, index: anchor.itemIndex + 1, groupId, location: where('after') };
    }
    return { ...base, index: anchor.itemIndex, groupId: item.kind === 'group' ? null : item.groupId, location: where('before') };
  }

  /** Applies a step's actions to a copy of the working document; nothing is kept when one is refused. */
  run(actions: readonly MapAction[]): BoardDocument {
    let doc = this.doc;
    for (const action of actions) {
      const next = this.options.reduce(doc, action);
      if (next === null) fail('ai.feedback.invalidProposal');
      doc = next;
    }
    return doc;
  }

  where(boardIndex: number, columnIndex: number, relation: string, anchor?: string): PlanLocation {
    const board = this.doc.boards[boardIndex]!;
    return { board: board.name, column: board.columns[columnIndex]!.name, relation, ...(anchor !== undefined ? { anchor } : {}) };
  }
}

/** The document reducer for a working copy: the new document, or null when it refuses. */
export function reduceWorkingCopy(document: BoardDocument, action: MapAction): BoardDocument | null {
  if (action.type === 'UPDATE_SETTINGS') return null;
  const result = applyDocumentAction(document, action, {});
  return result.applied ? result.document : null;
}
