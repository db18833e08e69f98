// Composition settings and word goals follow a board when it is renamed in this document.
import { useEffect } from 'react';
import type { DocumentSession } from '../document-state';
import { handlePath, sameDocumentHandle } from '../document-handle';
import { moveScopedKeysOnBoardRename } from './preferences';

export function useBoardRenameFollowers(session: DocumentSession): void {
  useEffect(
    () =>
      session.store.subscribe((next, prev) => {
        if (next.boards === prev.boards || !next.documentHandle || !sameDocumentHandle(next.documentHandle, prev.documentHandle)) return;
        const before = new Map(prev.boards.map((b) => [b.id, b.name]));
        const path = handlePath(next.documentHandle);
        for (const board of next.boards) {
          const old = before.get(board.id);
          if (old !== undefined && old !== board.name) moveScopedKeysOnBoardRename(path, old, board.name);
        }
      }),
    [session],
  );
}
