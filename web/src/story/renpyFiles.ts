// Which Ren'Py file each board's scenes are written to.
import type { Board } from '../document';
import type { PlayNode } from './playDocument';
import { splitTag, tagText, unquotePiece } from './tagText';

function cleanPath(path: string): string {
  let text = path.trim();
  if (text.length >= 2 && /^["'\u201C\u201E\u00AB]/.test(text) && /["'\u201D\u201C\u00BB]$/.test(text)) text = text.slice(1, -1);
  const segments = text
    .replace(/\\/g, '/')
    .split('/')
    .map((segment) => unquotePiece(segment.trim()).trim())
    .filter((segment) => segment !== '' && segment !== '.' && segment !== '..');
  const joined = segments.join('/');
  return /\.rpy$/i.test(joined) ? joined : `${joined}.rpy`;
}

function boardSlug(name: string): string {
  const slug = name.toLowerCase().replace(/[^a-z0-9]+/g, '_').replace(/^_+|_+$/g, '');
  return slug === '' ? 'board' : slug;
}

function taggedPath(board: Board): string | null {
  for (const column of board.columns) for (const card of column.items) for (const tag of card.tags) {
    const text = tagText(tag);
    if (!text.toLowerCase().startsWith('renpy/file/')) continue;
    const rest = splitTag(text).pieces.slice(2).join('/');
    if (rest.trim() !== '') return rest;
  }
  return null;
}

export function routeRenpyFiles(
  boards: readonly Board[],
  nodes: readonly PlayNode[],
  entry: PlayNode | undefined,
  collision: (message: string) => void,
): { mainPath: string; byBoardId: Record<string, string> } {
  const order: string[] = [];
  const entryBoard = entry?.source.boardId;
  if (entryBoard !== undefined) order.push(entryBoard);
  for (const node of nodes) {
    const id = node.source.boardId;
    if (id !== undefined && !order.includes(id)) order.push(id);
  }
  const taken = new Set<string>();
  const byBoardId: Record<string, string> = {};
  for (const id of order) {
    const board = boards.find((b) => b.id === id);
    if (!board) continue;
    const written = taggedPath(board) ?? board.settings.renpyFile;
    let path = written ? cleanPath(written) : id === entryBoard ? 'script.rpy' : `${boardSlug(board.name)}.rpy`;
    if (taken.has(path.toLowerCase())) {
      const stem = path.replace(/\.rpy$/i, '');
      let n = 2;
      while (taken.has(`${stem}_${n}.rpy`.toLowerCase())) n++;
      const next = `${stem}_${n}.rpy`;
      collision(`Ren'Py output path "${path}" is used by more than one board; "${board.name}" was routed to "${next}"`);
      path = next;
    }
    taken.add(path.toLowerCase());
    byBoardId[id] = path;
  }
  const mainPath = entryBoard !== undefined && byBoardId[entryBoard] ? byBoardId[entryBoard] : 'script.rpy';
  return { mainPath, byBoardId };
}
