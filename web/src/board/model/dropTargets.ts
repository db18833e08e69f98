// Droppable identifiers of the board: slots between cards, cards to nest into, whole columns and
// boards. Ids are URL-encoded so a "|" inside one never splits the identifier.

export const LANE_PREFIX = 'drop-lane';
export const NEST_PREFIX = 'drop-nest';
export const BOARD_PREFIX = 'drop-board';
export const COLUMN_PREFIX = 'col-';

export type DropTargetId =
  | { kind: 'lane'; columnId: string; index: number; groupId: string | null }
  | { kind: 'nest'; itemId: string }
  | { kind: 'column'; columnId: string }
  | { kind: 'board'; boardId: string };

export function laneSlotId(columnId: string, index: number, groupId: string | null): string {
  return [LANE_PREFIX, encodeURIComponent(columnId), String(index), encodeURIComponent(groupId ?? '')].join('|');
}

export function nestTargetId(itemId: string): string {
  return `${NEST_PREFIX}|${encodeURIComponent(itemId)}`;
}

export function columnDragId(columnId: string): string {
  return `${COLUMN_PREFIX}${columnId}`;
}

export function boardDropId(boardId: string): string {
  return `${BOARD_PREFIX}|${encodeURIComponent(boardId)}`;
}

function decode(part: string | undefined): string | null {
  if (part === undefined) return null;
  try {
    return decodeURIComponent(part);
  } catch {
    return null;
  }
}

/** What a droppable id names; null for ids that are not the board's (plain card ids). */
export function parseDropTargetId(id: string): DropTargetId | null {
  if (id.startsWith(`${LANE_PREFIX}|`)) {
    const parts = id.split('|');
    if (parts.length !== 4) return null;
    const columnId = decode(parts[1]);
    const index = Number(parts[2]);
    const groupId = decode(parts[3]);
    if (columnId === null || groupId === null || !Number.isInteger(index) || index < 0) return null;
    return { kind: 'lane', columnId, index, groupId: groupId === '' ? null : groupId };
  }
  if (id.startsWith(`${NEST_PREFIX}|`)) {
    const itemId = decode(id.slice(NEST_PREFIX.length + 1));
    return itemId ? { kind: 'nest', itemId } : null;
  }
  if (id.startsWith(`${BOARD_PREFIX}|`)) {
    const boardId = decode(id.slice(BOARD_PREFIX.length + 1));
    return boardId ? { kind: 'board', boardId } : null;
  }
  if (id.startsWith(COLUMN_PREFIX) && id.length > COLUMN_PREFIX.length) return { kind: 'column', columnId: id.slice(COLUMN_PREFIX.length) };
  return null;
}

/** Collision priority: nest targets over slots inside a group over everything else. */
export function dropPriority(id: string): number {
  const target = parseDropTargetId(id);
  if (target?.kind === 'nest') return 2;
  if (target?.kind === 'lane' && target.groupId !== null) return 1;
  return 0;
}
