// Keeping media references pointing at the same files when cards change board and when board or
// document asset folders are renamed.
import { boardFolderName, documentFolderName, sanitizeDisplayName, UNTITLED_BOARD } from './folderNames';
import { isDocumentRelative, referenceSegments } from './mediaPaths';
import { rewriteMediaReferences } from './mediaReferences';

interface CardShape {
  text: string;
}
interface BoardShape<C extends CardShape = CardShape> {
  name: string;
  columns: ReadonlyArray<{ items: readonly C[] }>;
}

export interface RewriteResult<B> {
  boards: B[];
  changedCount: number;
}

// For matching folder names: `\` as `/`, a leading `./` and `/` dropped, empty parts dropped.
function matchSegments(reference: string): string[] {
  return reference
    .replace(/\\/g, '/')
    .replace(/^(\.\/|\/)+/, '')
    .split('/')
    .filter((s) => s !== '');
}

/** The segments after the first run equal to `run`, or null when there is none. */
function restAfter(segments: readonly string[], run: readonly string[]): string[] | null {
  for (let i = 0; i + run.length <= segments.length; i++) {
    if (run.every((part, k) => segments[i + k] === part)) return segments.slice(i + run.length);
  }
  return null;
}

function boardFolders(boardName: string): string[] {
  const folders = [boardFolderName(boardName), sanitizeDisplayName(boardName, UNTITLED_BOARD)];
  return folders.filter((f, i) => folders.indexOf(f) === i);
}

function mapBoards<B extends BoardShape>(
  boards: readonly B[],
  rewrite: (text: string, board: B, boardIndex: number) => { text: string; changed: boolean },
): RewriteResult<B> {
  let changedCount = 0;
  const next = boards.map((board, boardIndex) => {
    let boardChanged = false;
    const columns = board.columns.map((column) => {
      let columnChanged = false;
      const items = column.items.map((card) => {
        const result = rewrite(card.text, board, boardIndex);
        if (!result.changed) return card;
        changedCount++;
        columnChanged = true;
        return { ...card, text: result.text };
      });
      if (!columnChanged) return column;
      boardChanged = true;
      return { ...column, items };
    });
    return boardChanged ? ({ ...board, columns } as B) : board;
  });
  return { boards: next, changedCount };
}

/**
 * A card's text as it must read on the target board: board-relative references keep naming the
 * source board's files, and references into the target board's folder become board-relative.
 */
export function rewriteForBoardChange(
  text: string,
  sourceBoardName: string,
  targetBoardName: string,
): { text: string; changed: boolean } {
  const source = boardFolderName(sourceBoardName);
  const target = boardFolderName(targetBoardName);
  if (source === target) return { text, changed: false };
  return rewriteMediaReferences(text, (path) => {
    if (!isDocumentRelative(path)) return `./boards/${source}/${referenceSegments(path).join('/')}`;
    const segments = referenceSegments(path).slice(1);
    if (segments[0] === 'boards' && segments[1] === target && segments.length > 2) {
      return segments.slice(2).join('/');
    }
    return path;
  });
}

/** A renamed board whose media stays in its old folder: its cards are pinned to that folder. */
export function pinReferencesToKeptFolder<C extends CardShape>(
  items: readonly C[],
  oldName: string,
  newName: string,
): C[] {
  return items.map((card) => {
    const result = rewriteForBoardChange(card.text, oldName, newName);
    return result.changed ? { ...card, text: result.text } : card;
  });
}

/** After a board's asset folder moved to the folder of its new name. */
export function rewriteBoardFolderReferences<B extends BoardShape>(
  boards: readonly B[],
  documentPath: string,
  renamedBoardIndex: number,
  oldName: string,
  newName: string,
): RewriteResult<B> {
  const oldFolders = boardFolders(oldName);
  const newFolder = boardFolderName(newName);
  const documentFolder = documentFolderName(documentPath);
  const restOf = (path: string): string[] | null => {
    const segments = matchSegments(path);
    for (const f of oldFolders) {
      const rest =
        (isDocumentRelative(path) && segments[0] === 'boards' && segments[1] === f && segments.length > 2
          ? segments.slice(2)
          : null) ??
        restAfter(segments, ['assets', documentFolder, 'boards', f]) ??
        restAfter(segments, [documentFolder, 'boards', f]) ??
        restAfter(segments, ['assets', f]) ??
        (segments[0] === f ? segments.slice(1) : null);
      if (rest) return rest.length > 0 ? rest : null;
    }
    return null;
  };
  return mapBoards(boards, (text, _board, boardIndex) =>
    rewriteMediaReferences(text, (path) => {
      const rest = restOf(path);
      if (!rest) return path;
      return boardIndex === renamedBoardIndex ? rest.join('/') : `./boards/${newFolder}/${rest.join('/')}`;
    }),
  );
}

/** After the document asset folder moved from `oldFolder` to the folder of the current name. */
export function rewriteDocumentFolderReferences<B extends BoardShape>(
  boards: readonly B[],
  oldFolder: string,
): RewriteResult<B> {
  return mapBoards(boards, (text, board) => {
    const folders = boardFolders(board.name);
    return rewriteMediaReferences(text, (path) => {
      const segments = matchSegments(path);
      for (const f of folders) {
        const rest = restAfter(segments, ['assets', f]);
        if (rest && rest.length > 0) return rest.join('/');
      }
      if (folders.includes(segments[0] ?? '') && segments.length > 1) return segments.slice(1).join('/');
      const rest = restAfter(segments, ['assets', oldFolder]) ?? (segments[0] === oldFolder ? segments.slice(1) : null);
      if (!rest || rest.length === 0) return path;
      return relativeToDocumentFolder(rest, folders);
    });
  });
}

// A path below the document asset folder, written the shortest way for a card of the board.
function relativeToDocumentFolder(rest: readonly string[], folders: readonly string[]): string {
  if (rest[0] === 'boards' && folders.includes(rest[1] ?? '') && rest.length > 2) return rest.slice(2).join('/');
  if (rest[0] === 'root' && rest.length > 1) return `./${rest.slice(1).join('/')}`;
  return `./${rest.join('/')}`;
}

/** Long references that spell out the asset folders are written the short way, board by board. */
export function shortenMediaReferences<B extends BoardShape>(
  boards: readonly B[],
  documentPath: string,
): RewriteResult<B> {
  const documentFolder = documentFolderName(documentPath);
  return mapBoards(boards, (text, board) => {
    const folders = boardFolders(board.name);
    return rewriteMediaReferences(text, (path) => {
      const segments = matchSegments(path);
      const rest = restAfter(segments, ['assets', documentFolder]) ??
        (segments[0] === documentFolder ? segments.slice(1) : null);
      if (rest) return rest.length > 0 ? relativeToDocumentFolder(rest, folders) : path;
      for (const f of folders) {
        const inBoard = restAfter(segments, ['assets', f]) ?? (segments[0] === f ? segments.slice(1) : null);
        if (inBoard && inBoard.length > 0) return inBoard.join('/');
      }
      return path;
    });
  });
}
