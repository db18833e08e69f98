// The clean-up of unused media and the document asset folder rename, as the Assets rows run them.
import { errorMessage, invoke } from '../bridge';
import type { UnusedAsset } from '../bridge/commands';
import { buildAssetReferenceInputs, renameDocumentAssetFolder } from '../asset-maintenance';
import { handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';

export type CleanupScope = 'activeBoard' | 'allBoards';

export interface CleanupPlan {
  scope: CleanupScope;
  boardNames: string[];
  assetsDir: string;
  files: UnusedAsset[];
  totalBytes: number;
}

type Host = Pick<DocumentSession, 'getState'>;

function boardNamesFor(host: Host, scope: CleanupScope): string[] {
  const state = host.getState();
  if (scope === 'allBoards') return state.boards.map((b) => b.name);
  const active = state.boards[state.activeBoard];
  return active ? [active.name] : [];
}

/** The unused files of the scope, or null when the document has no file. Errors reach the caller. */
export async function scanUnusedMedia(host: Host, scope: CleanupScope): Promise<CleanupPlan | null> {
  const state = host.getState();
  const handle = state.documentHandle;
  if (!handle) return null;
  const boardNames = boardNamesFor(host, scope);
  const references = buildAssetReferenceInputs(handlePath(handle), state);
  const result = await invoke('preview_unused_assets', { handle, scope, boardNames, ...references });
  return { scope, boardNames, assetsDir: result.assetsDir, files: result.files, totalBytes: result.totalBytes };
}

export type DeleteOutcome = { kind: 'deleted'; count: number } | { kind: 'referencedAgain' } | { kind: 'failed' };

/** Deletes the listed files, telling the backend what is in use at this moment. */
export async function deleteUnusedMedia(host: Host, plan: CleanupPlan): Promise<DeleteOutcome> {
  const state = host.getState();
  const handle = state.documentHandle;
  if (!handle) return { kind: 'failed' };
  const references = buildAssetReferenceInputs(handlePath(handle), state);
  try {
    const result = await invoke('delete_unused_assets', {
      handle,
      boardNames: plan.boardNames,
      relativePaths: plan.files.map((f) => f.relativePath),
      ...references,
    });
    return { kind: 'deleted', count: result.deletedFiles.length };
  } catch (error) {
    return errorMessage(error).startsWith('asset-referenced') ? { kind: 'referencedAgain' } : { kind: 'failed' };
  }
}

export type OldFolderCheck = 'ok' | 'empty' | 'notOneFolder';

/** The old folder is one name beside the document: no separators and no "." or "..". */
export function checkOldFolderName(typed: string): OldFolderCheck {
  const name = typed.trim();
  if (name === '') return 'empty';
  if (name.includes('/') || name.includes('\\') || name === '.' || name === '..') return 'notOneFolder';
  return 'ok';
}

export { renameDocumentAssetFolder };
