// The settings row that moves the document asset folder left under the file's old name to the
// folder of its current name, and points the cards' references there.
import { invoke } from '../bridge';
import { documentFolderName, sanitizeDisplayName, UNTITLED_DOCUMENT } from '../card-content/folderNames';
import { rewriteDocumentFolderReferences } from '../card-content/referenceRewrites';
import { handleDocumentKey, handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';
import { translate } from '../i18n';

type Host = Pick<DocumentSession, 'getState' | 'dispatch' | 'notify' | 'manualSave'>;

/** Answers whether the folder was renamed (the caller then clears its field). */
export async function renameDocumentAssetFolder(host: Host, typedName: string): Promise<boolean> {
  const handle = host.getState().documentHandle;
  if (!handle) return false;
  const typed = typedName.trim();
  if (typed === '') {
    host.notify(translate('media.documentFolder.enterOldName'));
    return false;
  }
  const oldFolder = sanitizeDisplayName(typed, UNTITLED_DOCUMENT);
  const newFolder = documentFolderName(handlePath(handle));
  try {
    await invoke('rename_document_asset_folder', { handle, oldFolderName: typed });
  } catch {
    host.notify(translate('media.documentFolder.failed'));
    return false;
  }
  // Another document may have taken the window meanwhile: its cards are not this folder's.
  const state = host.getState();
  let count = 0;
  if (handleDocumentKey(state.documentHandle) === handleDocumentKey(handle)) {
    const rewritten = rewriteDocumentFolderReferences(state.boards, oldFolder);
    count = rewritten.changedCount;
    if (count > 0) host.dispatch({ type: 'REPLACE_BOARDS_AFTER_ASSET_REWRITE', boards: rewritten.boards });
  }
  host.notify(translate('media.documentFolder.renamed', { oldFolder, newFolder, count }));
  // The file must not go on naming a folder that is gone.
  await host.manualSave();
  return true;
}
