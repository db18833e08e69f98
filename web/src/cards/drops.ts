// Files dropped on a card: only images and PDFs are taken, each imported into the board's media
// folder and referenced by `::<file name>`.
import type { CardServices, MediaTarget } from './cardServices';

const IMAGE_OR_PDF = /\.(png|jpe?g|gif|webp|svg|bmp|tiff?|ico|avif|pdf)$/i;

export function isImageOrPdf(file: { name: string; type: string }): boolean {
  return file.type.startsWith('image/') || file.type === 'application/pdf' || IMAGE_OR_PDF.test(file.name);
}

export type DropOutcome =
  | { kind: 'imported'; references: string[]; fileNames: string[] }
  | { kind: 'refused'; reason: 'onlyImagesAndPdfs' | 'importFailed' };

export async function importDroppedFiles(
  files: readonly File[],
  services: CardServices,
  media: MediaTarget,
  canWriteMedia: boolean,
): Promise<DropOutcome> {
  if (files.length === 0 || files.some((f) => !isImageOrPdf(f))) return { kind: 'refused', reason: 'onlyImagesAndPdfs' };
  if (!canWriteMedia || !services.importMediaFile) return { kind: 'refused', reason: 'importFailed' };
  const fileNames: string[] = [];
  try {
    for (const file of files) fileNames.push(await services.importMediaFile(media, file));
  } catch (error) {
    console.error('Dropped file could not be imported', error);
    return { kind: 'refused', reason: 'importFailed' };
  }
  return { kind: 'imported', references: fileNames.map((name) => `::${name}`), fileNames };
}

export interface CardDropContext {
  services: CardServices;
  media: MediaTarget;
  canWriteMedia: boolean;
  /** The card's text now, and the edit that stores the new text. */
  currentText: () => string | null;
  store: (text: string) => void;
}

/**
 * Files dropped on a card that is not being edited are added at the end of its text, in the
 * embed form the reader makes of `::<file name>`. Answers the toast key and values.
 */
export async function dropFilesOnCard(files: readonly File[], ctx: CardDropContext): Promise<{ key: string; values?: Record<string, unknown> }> {
  const outcome = await importDroppedFiles(files, ctx.services, ctx.media, ctx.canWriteMedia);
  if (outcome.kind === 'refused') return { key: `itemCard.toasts.${outcome.reason}` };
  const current = ctx.currentText();
  if (current === null) return { key: 'itemCard.toasts.importFailed' };
  const embeds = outcome.fileNames.map((name) => `![[${name}]]`).join('\n');
  ctx.store(current.trimEnd() === '' ? embeds : `${current.trimEnd()}\n${embeds}`);
  return outcome.fileNames.length === 1
    ? { key: 'itemCard.toasts.fileAdded', values: { filename: outcome.fileNames[0] } }
    : { key: 'itemCard.toasts.filesAdded', values: { count: outcome.fileNames.length } };
}
