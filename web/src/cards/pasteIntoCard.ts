// What a paste into a card editor inserts: a clipboard image stored as a media file, else the
// clipboard's text. The order is the add-card editor's: the backend's image, the shell's image,
// then text.
import type { CardServices, MediaTarget } from './cardServices';

export type PasteOutcome =
  | { kind: 'image'; insert: string; fileName: string }
  | { kind: 'text'; insert: string }
  | { kind: 'failed'; reason: 'imagePasteFailed' | 'clipboardImageNotImported' | 'noPasteData'; message?: string };

/** What a paste event itself carried, used when the clipboards answer nothing. */
export interface PastePayload {
  text?: string | null;
  image?: Blob | null;
}

export interface PasteContext {
  services: CardServices;
  media: MediaTarget;
  /** The document can take new media: it is open and editable. */
  canWriteMedia: boolean;
}

const imageDataUrl = /^\s*data:image\//i;

async function storeImage(ctx: PasteContext, bytes: ArrayLike<number>, extension: string): Promise<PasteOutcome> {
  if (!ctx.canWriteMedia || !ctx.services.writeBoardAsset) return { kind: 'failed', reason: 'imagePasteFailed' };
  const fileName = ctx.services.makePasteFileName(extension || 'jpg');
  try {
    await ctx.services.writeBoardAsset(ctx.media, fileName, bytes);
  } catch (error) {
    console.error('Pasted image could not be stored', error);
    return { kind: 'failed', reason: 'imagePasteFailed', message: String(error) };
  }
  return { kind: 'image', insert: `::${fileName}`, fileName };
}

async function backendImage(ctx: PasteContext) {
  try {
    const answer = await ctx.services.readClipboardImageAsset?.();
    return answer && answer.data && answer.data.length > 0 ? answer : null;
  } catch (error) {
    // A failing clipboard command counts as a clipboard without an image.
    console.error('read_clipboard_image_asset failed', error);
    return null;
  }
}

async function shellImage(ctx: PasteContext): Promise<Uint8Array | null> {
  const { readShellClipboardImage, encodePixelsAsJpeg } = ctx.services;
  if (!readShellClipboardImage || !encodePixelsAsJpeg) return null;
  try {
    const image = await readShellClipboardImage();
    if (!image || image.width === 0 || image.height === 0) return null;
    return await encodePixelsAsJpeg(image.rgba, image.width, image.height);
  } catch (error) {
    console.error('Clipboard pixels could not be read', error);
    return null;
  }
}

export async function pasteIntoCard(ctx: PasteContext, payload: PastePayload = {}): Promise<PasteOutcome> {
  const fromBackend = await backendImage(ctx);
  if (fromBackend) return storeImage(ctx, fromBackend.data!, fromBackend.extension ?? 'jpg');
  const pixels = await shellImage(ctx);
  if (pixels) return storeImage(ctx, pixels, 'jpg');
  if (payload.image && ctx.services.convertBlobToJpeg) {
    try {
      return storeImage(ctx, await ctx.services.convertBlobToJpeg(payload.image), 'jpg');
    } catch (error) {
      console.error('Pasted image could not be converted', error);
      return { kind: 'failed', reason: 'imagePasteFailed', message: String(error) };
    }
  }
  let text: string | null = null;
  try {
    text = await ctx.services.readClipboardText();
  } catch {
    text = null;
  }
  if (!text) text = payload.text ?? null;
  if (text && imageDataUrl.test(text)) return { kind: 'failed', reason: 'clipboardImageNotImported' };
  if (text) return { kind: 'text', insert: text };
  return { kind: 'failed', reason: 'noPasteData' };
}
