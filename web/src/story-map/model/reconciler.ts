// Keeping the layout attached to the document while it is edited: an edit that keeps the
// structure only refreshes signatures; one that changes it restores through the matching.
import type { Board } from '../../document/model';
import { identityRecords } from './fresh';
import { copyKeyed, keyed, own } from './ids';
import { neededSelectionIdentity } from './read';
import { restoreLayout } from './restore';
import type { NodeIdentity, StoryMapLayout } from './types';
import { documentWalk, type MapBoard } from './walk';

export function sameStructure(a: readonly Board[], b: readonly Board[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i]!;
    const y = b[i]!;
    if (x.id !== y.id || x.columns.length !== y.columns.length) return false;
    for (let c = 0; c < x.columns.length; c++) {
      const cx = x.columns[c]!;
      const cy = y.columns[c]!;
      if (cx.id !== cy.id || cx.items.length !== cy.items.length) return false;
      for (let k = 0; k < cx.items.length; k++) {
        const ix = cx.items[k]!;
        const iy = cy.items[k]!;
        if (ix.id !== iy.id || ix.kind !== iy.kind || (ix.groupId ?? null) !== (iy.groupId ?? null)) return false;
      }
    }
  }
  return true;
}

function itemTexts(boards: readonly Board[]): Map<string, string> {
  const out = new Map<string, string>();
  for (const b of boards) for (const c of b.columns) for (const i of c.items) out.set(i.id, i.text);
  return out;
}

/** The remembered layout fills in what the current one lacks. */
function mergeUnder(current: StoryMapLayout, remembered: StoryMapLayout): StoryMapLayout {
  const nodes = copyKeyed(remembered.nodes);
  for (const id of Object.keys(current.nodes)) nodes[id] = current.nodes[id]!;
  const identity = copyKeyed(remembered.identity);
  for (const id of Object.keys(current.identity)) identity[id] = current.identity[id]!;
  const fittedOrder = copyKeyed(remembered.fittedOrder);
  for (const id of Object.keys(current.fittedOrder ?? {})) fittedOrder[id] = current.fittedOrder![id]!;
  const orderDirty = [...new Set([...current.orderDirty, ...remembered.orderDirty])];
  return { ...current, nodes, identity, fittedOrder, orderDirty };
}

export interface ReconcileResult {
  layout: StoryMapLayout;
  structureChanged: boolean;
}

export interface PreparedReconcile extends ReconcileResult {
  /** The layout still has to be restored against the new boards (in the worker, by the store). */
  needsRestore: boolean;
}

export class BoardReconciler {
  private boards: readonly Board[] | null = null;
  // Earlier board lists (document undo returns to them) and the layout that was current for each.
  private earlier = new WeakMap<readonly Board[], StoryMapLayout>();

  reset(boards: readonly Board[] | null): void {
    this.boards = boards;
    this.earlier = new WeakMap();
  }

  get lastBoards(): readonly Board[] | null {
    return this.boards;
  }

  /** Forgets which boards the layout was built for: the next change restores in full. */
  invalidate(): void {
    this.boards = null;
  }

  reconcile(next: readonly MapBoard[], current: StoryMapLayout): ReconcileResult {
    const prepared = this.prepare(next, current);
    if (!prepared.needsRestore) return prepared;
    return { layout: restoreLayout(next, prepared.layout, { includeSelections: true }), structureChanged: prepared.structureChanged };
  }

  /** Everything but the document-wide restore, which the caller runs where it likes. */
  prepare(next: readonly MapBoard[], current: StoryMapLayout): PreparedReconcile {
    const previous = this.boards;
    if (previous === next) return { layout: current, structureChanged: false, needsRestore: false };
    if (previous) this.earlier.set(previous, current);
    this.boards = next;
    const structureChanged = !previous || !sameStructure(previous, next);
    let layout = current;
    const remembered = this.earlier.get(next);
    if (remembered) {
      if (structureChanged) layout = mergeUnder(layout, remembered);
      if (previous) layout = this.takeBackSizes(layout, remembered, previous, next);
    }
    if (structureChanged) return { layout, structureChanged, needsRestore: true };
    return { layout: this.refreshIdentity(layout, previous!, next), structureChanged, needsRestore: false };
  }

  /** Cards whose text changed back take the size they had in the remembered layout. */
  private takeBackSizes(layout: StoryMapLayout, remembered: StoryMapLayout, previous: readonly Board[], next: readonly Board[]): StoryMapLayout {
    const before = itemTexts(previous);
    let nodes = layout.nodes;
    for (const [id, text] of itemTexts(next)) {
      if (before.get(id) === text) continue;
      const old = own(remembered.nodes, id);
      const now = own(nodes, id);
      if (!old || !now) continue;
      if (nodes === layout.nodes) nodes = copyKeyed(layout.nodes);
      const node = { ...now, width: old.width, height: old.height };
      if (old.autoHeight) node.autoHeight = true;
      else delete node.autoHeight;
      nodes[id] = node;
    }
    return nodes === layout.nodes ? layout : { ...layout, nodes };
  }

  private refreshIdentity(layout: StoryMapLayout, previous: readonly Board[], next: readonly Board[]): StoryMapLayout {
    let identity: Record<string, NodeIdentity> | null = null;
    next.forEach((board, index) => {
      if (previous[index] === board) return;
      identity ??= copyKeyed(layout.identity);
      const records = identityRecords(documentWalk([board]));
      for (const id of Object.keys(records)) identity[id] = id === board.id ? { ...records[id]!, order: index } : records[id]!;
    });
    if (!identity) return layout;
    const refreshed: StoryMapLayout = { ...layout, identity };
    if (layout.savedSelections) refreshed.selectionIdentity = neededSelectionIdentity(layout.savedSelections, identity, layout.selectionIdentity ?? keyed());
    return refreshed;
  }
}
