// The document as the map sees it: every board, column, group card and card with its document
// parent and its index among its siblings.
import type { Board, Card } from '../../document/model';
import type { MapCopySource, MapKind } from './types';

/** The boards the map is laid out for; a duplicated board may carry its copy source. */
export type MapBoard = Board & { mapCopySource?: MapCopySource };

export interface WalkEntry {
  id: string;
  kind: MapKind;
  parentId: string | null;
  order: number;
  /** The item of a card or group entry. */
  item?: Card;
  /** The name of a board or column entry. */
  name?: string;
}

export function documentWalk(boards: readonly Board[]): WalkEntry[] {
  const out: WalkEntry[] = [];
  boards.forEach((board, b) => {
    out.push({ id: board.id, kind: 'board', parentId: null, order: b, name: board.name });
    board.columns.forEach((column, c) => {
      out.push({ id: column.id, kind: 'column', parentId: board.id, order: c, name: column.name });
      const groups = new Set(column.items.filter((o) => o.kind === 'group').map((o) => o.id));
      column.items.forEach((item, i) => {
        const grouped = item.kind !== 'group' && typeof item.groupId === 'string' && groups.has(item.groupId);
        out.push({ id: item.id, kind: item.kind === 'group' ? 'group' : 'card', parentId: grouped ? item.groupId : column.id, order: i, item });
      });
    });
  });
  return out;
}

/** Entries grouped by document parent ("" for the top level), in walk order. */
export function childrenByParent<T extends { parentId: string | null }>(entries: readonly T[]): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const entry of entries) {
    const key = entry.parentId ?? '';
    let list = out.get(key);
    if (!list) out.set(key, (list = []));
    list.push(entry);
  }
  return out;
}
