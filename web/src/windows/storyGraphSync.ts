// Keeping an open story graph on the board it shows while the document changes underneath it.

export interface StoryGraphColumn {
  id: string;
  name: string;
  items: unknown[];
  [key: string]: unknown;
}

export interface StoryGraphBoard {
  id: string;
  name: string;
  columns: StoryGraphColumn[];
  [key: string]: unknown;
}

export interface StoryGraphPayload {
  boards: StoryGraphBoard[];
  activeBoardIndex: number;
  activeColumnIndex: number;
  filter: string;
  filterMode: string;
  themeVariant: 'dark' | 'light';
  playSettings: unknown;
  documentKey: string;
}

function onlyByName<T extends { name: string }>(list: T[], name: string | undefined): number {
  if (name === undefined) return -1;
  const hits = list.flatMap((entry, i) => (entry.name === name ? [i] : []));
  return hits.length === 1 ? (hits[0] as number) : -1;
}

function findBoard(previous: StoryGraphPayload, next: StoryGraphPayload): number {
  const active = previous.boards[previous.activeBoardIndex];
  if (!active) return -1;
  const byId = next.boards.findIndex((b) => b.id === active.id);
  if (byId >= 0) return byId;
  // Names only help when the ids were all replaced, as after a reload from disk.
  const oldIds = new Set(previous.boards.map((b) => b.id));
  if (next.boards.some((b) => oldIds.has(b.id))) return -1;
  return onlyByName(next.boards, active.name);
}

export function adaptStoryGraphPayload(
  previous: StoryGraphPayload,
  next: StoryGraphPayload,
): StoryGraphPayload {
  if (previous.documentKey !== next.documentKey) return previous;
  const boardIndex = findBoard(previous, next);
  if (boardIndex < 0) {
    return {
      ...previous,
      boards: previous.boards.map((b) => ({
        ...b,
        columns: b.columns.map((c) => ({ ...c, items: [] })),
      })),
    };
  }
  const board = next.boards[boardIndex] as StoryGraphBoard;
  const oldBoard = previous.boards[previous.activeBoardIndex];
  const oldColumn = oldBoard?.columns[previous.activeColumnIndex];
  let columnIndex = oldColumn ? board.columns.findIndex((c) => c.id === oldColumn.id) : -1;
  if (columnIndex < 0) columnIndex = onlyByName(board.columns, oldColumn?.name);
  if (columnIndex < 0) columnIndex = 0;
  return { ...next, activeBoardIndex: boardIndex, activeColumnIndex: columnIndex };
}
