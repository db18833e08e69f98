// Adding a card or an empty group on the canvas: into the frame under the point (else the focused
// column), at the end of it, drawn centred on the point once the map has followed the document.
import type { Board } from '../../document';
import type { DocumentSession } from '../../document-state';
import { newCard, newGroupCard } from '../../editing/cards';
import { translate } from '../../i18n';
import { growFrames, makeRoom } from '../arrange/frames';
import { absoluteOf, clampAll, copyNodes } from '../arrange/geometry';
import type { StoryMapStore } from '../store/storyMapStore';
import { containerAt } from './interaction';

const SIZE = { card: { width: 290, height: 190 }, group: { width: 650, height: 420 } } as const;

// Groups do not nest: a group added inside one goes to the end of its column.
function whereIs(boards: readonly Board[], id: string, nests: boolean): { b: number; c: number; group: string | null; index: number } | null {
  for (let b = 0; b < boards.length; b++)
    for (let c = 0; c < boards[b]!.columns.length; c++) {
      const column = boards[b]!.columns[c]!;
      if (column.id === id) return { b, c, group: null, index: column.items.length };
      const at = column.items.findIndex((i) => i.id === id && i.kind === 'group');
      if (at >= 0 && !nests) return { b, c, group: null, index: column.items.length };
      if (at >= 0) {
        let end = at + 1;
        while (end < column.items.length && column.items[end]!.groupId === id) end++;
        return { b, c, group: id, index: end };
      }
    }
  return null;
}

export function whenDrawn(store: Pick<StoryMapStore, 'layout' | 'subscribe'>, id: string, timeoutMs = 5000): Promise<boolean> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      stop();
      resolve(false);
    }, timeoutMs);
    const check = () => {
      if (!store.layout?.nodes[id]) return;
      clearTimeout(timer);
      stop();
      resolve(true);
    };
    const stop = store.subscribe(check);
    check();
  });
}

/** Answers the new card's id, or null when nothing was added (the reason is shown). */
export async function addCardAt(store: StoryMapStore, session: DocumentSession, point: { x: number; y: number }, kind: 'card' | 'group' = 'card'): Promise<string | null> {
  const state = session.getState();
  const layout = store.layout;
  if (!layout || state.readOnly || state.fileConflict) return null;
  let target = containerAt(layout, point);
  if (!target) {
    const board = state.boards[state.activeBoard];
    const focused = board?.columns[state.focusedColumnIndex];
    target = (focused && !focused.isArchive ? focused : board?.columns.find((c) => !c.isArchive))?.id ?? null;
  }
  const at = target ? whereIs(state.boards, target, kind === 'card') : null;
  if (!at) {
    session.notify(translate('storyMap.canvas.noColumn'));
    return null;
  }
  const card = kind === 'group' ? newGroupCard() : { ...newCard({ text: translate('storyMap.canvas.newCard') }), groupId: at.group };
  const before = state.boards;
  session.dispatch({ type: 'APPLY_MAP_DOCUMENT_ACTION', expectedBoards: before, action: { type: 'INSERT_ITEM', boardIndex: at.b, columnIndex: at.c, itemIndex: at.index, item: card } });
  if (session.getState().boards === before) return null;
  if (!(await whenDrawn(store, card.id))) return card.id;
  const now = store.layout!;
  const node = now.nodes[card.id]!;
  const origin = node.parentId ? absoluteOf(now.nodes, node.parentId) : { x: 0, y: 0 };
  const nodes = copyNodes(now.nodes);
  const size = SIZE[kind];
  nodes[card.id] = { ...node, width: size.width, height: size.height, x: point.x - size.width / 2 - origin.x, y: point.y - size.height / 2 - origin.y };
  makeRoom(nodes, [card.id], 'resize');
  growFrames(nodes);
  store.update({ ...now, nodes: clampAll(nodes) }, true);
  return card.id;
}
