// Media that reaches a column: images pasted into its add-card editor and files dropped on it.
import { useTranslation } from 'react-i18next';
import { useCardServices } from '../cards';
import { importDroppedFiles, isImageOrPdf } from '../cards/drops';
import { pasteIntoCard, type PastePayload } from '../cards/pasteIntoCard';
import type { DocumentWindowState } from '../document-state';
import { editingLocked } from './boardDispatch';

export function useColumnMedia(state: DocumentWindowState, boardName: string, notify: (text: string) => void) {
  const { t } = useTranslation();
  const services = useCardServices();
  const media = { handle: state.documentHandle, boardName };
  const canWriteMedia = state.documentHandle !== null && !editingLocked(state);

  const paste = async (payload: PastePayload): Promise<string | null> => {
    const outcome = await pasteIntoCard({ services, media, canWriteMedia }, payload);
    if (outcome.kind === 'image') {
      notify(t('itemCard.toasts.imagePasted', { filename: outcome.fileName }));
      return outcome.insert;
    }
    if (outcome.kind === 'text') return outcome.insert;
    notify(t(`itemCard.toasts.${outcome.reason}`));
    return null;
  };

  /** Imports dropped files; answers the references, one per line, or null when nothing came in. */
  const drop = async (files: File[]): Promise<string | null> => {
    const outcome = await importDroppedFiles(files, services, media, canWriteMedia);
    if (outcome.kind === 'refused') {
      notify(t(`itemCard.toasts.${outcome.reason}`));
      return null;
    }
    notify(outcome.fileNames.length === 1 ? t('itemCard.toasts.fileAdded', { filename: outcome.fileNames[0] }) : t('itemCard.toasts.filesAdded', { count: outcome.fileNames.length }));
    return outcome.references.join('\n');
  };

  return { paste, drop, importable: (files: readonly { name: string; type: string }[]) => files.length > 0 && files.every(isImageOrPdf) };
}
