// Small parsed documents and a stand-in document window for the arrangement tests.
import { parseBoardDocument, type Board, type BoardDocument, type DocumentSettings } from '../../document';
import { applyMapActions, type MapAction } from '../../editing';
import { restoreLayout } from '../model/restore';
import type { StoryMapLayout } from '../model/types';
import type { ApplyDocument } from './apply';
import { absoluteOf } from './geometry';

export function parsed(text: string): BoardDocument {
  return parseBoardDocument(text);
}

export const TWO_COLUMNS = '# Novel\n\n## Act One\n\n* Opening\n* Meeting\n* Storm\n\n## Act Two\n\n* Return\n* Ending\n';

export function idOf(boards: readonly Board[], text: string): string {
  for (const b of boards) {
    if (b.name === text) return b.id;
    for (const c of b.columns) {
      if (c.name === text) return c.id;
      for (const i of c.items) if (i.text === text) return i.id;
    }
  }
  throw new Error(`no ${text}`);
}

/** Puts a node at an absolute position, still inside its current parent (as a drag leaves it). */
export function placeAt(layout: StoryMapLayout, id: string, x: number, y: number): StoryMapLayout {
  const node = layout.nodes[id]!;
  const origin = node.parentId === null ? { x: 0, y: 0 } : absoluteOf(layout.nodes, node.parentId);
  const nodes = { ...layout.nodes, [id]: { ...node, x: x - origin.x, y: y - origin.y } };
  return { ...layout, nodes };
}

export function layoutOf(doc: BoardDocument): StoryMapLayout {
  return restoreLayout(doc.boards, null);
}

export class FakeDocument implements ApplyDocument {
  readOnly = false;
  refuseAll = false;
  constructor(public doc: BoardDocument) {}
  getState() {
    return { boards: this.doc.boards, settings: this.doc.settings, readOnly: this.readOnly, fileConflict: null };
  }
  dispatch(action: { actions: MapAction[]; expectedBoards: Board[]; expectedSettings?: DocumentSettings }): void {
    if (this.refuseAll) return;
    const result = applyMapActions(this.doc, action.actions, action.expectedBoards, action.expectedSettings, { readOnly: this.readOnly });
    if (result.applied) this.doc = result.document;
  }
}
