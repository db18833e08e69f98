// What cards need from the window around them: clipboards, media files, links to other
// documents and the AI workspace. Each field may be missing; the card then offers less.
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import {
  invoke,
  openFileDialog,
  readClipboardImage as readShellClipboardImageBytes,
  readClipboardText as readShellClipboardText,
  writeClipboardText as writeShellClipboardText,
  type DocumentHandle,
} from '../bridge';
import { writeBoardAsset } from './boardAssets';
import { convertBlobToJpeg, encodePixelsAsJpeg } from './jpegConversion';
import { AUDIO_FILE_EXTENSIONS, IMAGE_FILE_EXTENSIONS, makeImportedFileName, mediaKindOfFile } from './mediaNames';
import type { Card } from '../document';
import type { ReferenceTarget } from '../document';
import type { ClipboardImageAnswer } from '../workspace-commands';
import { makePasteFileName } from './pasteNames';

export interface ShellClipboardImage {
  rgba: Uint8Array | Uint8ClampedArray;
  width: number;
  height: number;
}

export interface MediaTarget {
  handle: DocumentHandle | null;
  boardName: string;
}

export type AiCardAction = 'rewrite' | 'edit' | 'ask';

export interface CardServices {
  /** The backend's clipboard image, as JPEG bytes. */
  readClipboardImageAsset?: () => Promise<ClipboardImageAnswer | null>;
  /** The shell clipboard's image as pixels. */
  readShellClipboardImage?: () => Promise<ShellClipboardImage | null>;
  encodePixelsAsJpeg?: (rgba: Uint8Array | Uint8ClampedArray, width: number, height: number) => Promise<Uint8Array>;
  convertBlobToJpeg?: (blob: Blob) => Promise<Uint8Array>;
  /** The clipboard's text: the shell's, then the browser's. */
  readClipboardText: () => Promise<string | null>;
  writeClipboardText: (text: string) => Promise<void>;
  /** Writes bytes into the board's media folder; answers the written path. */
  writeBoardAsset?: (target: MediaTarget, fileName: string, bytes: ArrayLike<number>) => Promise<string>;
  /** Imports a dropped file into the board's media folder; answers its file name. */
  importMediaFile?: (target: MediaTarget, file: File) => Promise<string>;
  makePasteFileName: (extension: string) => string;
  /** Opens a card of another document (raising or opening its window). */
  openLinkedDocument?: (request: { documentPath: string; target: ReferenceTarget }) => Promise<void>;
  /** Hands cards to the AI workspace. */
  runAiAction?: (request: { action: AiCardAction; cards: Card[]; selectedText?: string }) => void;
  /** Lets the writer choose an audio file; answers the reference to insert. */
  pickAudioFile?: (target: MediaTarget) => Promise<string | null>;
  /** Lets the writer choose an image file; answers the reference to insert. */
  pickImageFile?: (target: MediaTarget) => Promise<string | null>;
}

async function browserClipboardText(): Promise<string | null> {
  try {
    return (await navigator.clipboard?.readText?.()) ?? null;
  } catch {
    return null;
  }
}

async function browserWriteText(text: string): Promise<void> {
  if (!navigator.clipboard?.writeText) throw new Error('Clipboard is unavailable');
  await navigator.clipboard.writeText(text);
}

// The webview does not let a page read the system clipboard, so the shell's comes first.
async function systemClipboardText(): Promise<string | null> {
  try {
    const text = await readShellClipboardText();
    if (text) return text;
  } catch {
    // No shell around the page: the browser's clipboard is all there is.
  }
  return browserClipboardText();
}

async function systemWriteText(text: string): Promise<void> {
  try {
    await writeShellClipboardText(text);
  } catch {
    await browserWriteText(text);
  }
}

// Every name this window wrote: files dropped together share their date and time, so a repeated
// name is made again with a new random part rather than replacing the first file.
const writtenNames = new Set<string>();

function unusedName(make: () => string): string {
  let name = make();
  for (let tries = 0; writtenNames.has(name) && tries < 64; tries += 1) name = make();
  writtenNames.add(name);
  return name;
}

async function writeMedia(target: MediaTarget, fileName: string, bytes: ArrayLike<number>): Promise<string> {
  if (!target.handle) throw new Error('The document has no file yet');
  return writeBoardAsset(target.handle, target.boardName, fileName, bytes);
}

async function importMediaFile(target: MediaTarget, file: File): Promise<string> {
  const kind = mediaKindOfFile(file);
  if (!kind) throw new Error(`Not a media file: ${file.name}`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = unusedName(() => makeImportedFileName(file, kind));
  await writeMedia(target, name, bytes);
  return name;
}

async function pickMediaFile(target: MediaTarget, kind: 'audio' | 'image'): Promise<string | null> {
  const filter = kind === 'audio' ? { name: 'Audio', extensions: [...AUDIO_FILE_EXTENSIONS] } : { name: 'Images', extensions: [...IMAGE_FILE_EXTENSIONS] };
  const path = await openFileDialog({ filters: [filter] });
  if (!path) return null;
  const bytes = await invoke('read_file_bytes_with_scope', { path });
  const fileName = path.split(/[\\/]/).pop() ?? path;
  const name = unusedName(() => makeImportedFileName({ name: fileName, type: '' }, kind));
  await writeMedia(target, name, bytes);
  return `![[${name}]]`;
}

export const defaultCardServices: CardServices = {
  readClipboardText: systemClipboardText,
  writeClipboardText: systemWriteText,
  makePasteFileName: (extension) => unusedName(() => makePasteFileName(extension)),
  readClipboardImageAsset: () => invoke('read_clipboard_image_asset', {}),
  readShellClipboardImage: () => readShellClipboardImageBytes(),
  encodePixelsAsJpeg: (rgba, width, height) => encodePixelsAsJpeg(rgba, width, height),
  convertBlobToJpeg: (blob) => convertBlobToJpeg(blob),
  writeBoardAsset: writeMedia,
  importMediaFile,
  pickAudioFile: (target) => pickMediaFile(target, 'audio'),
  pickImageFile: (target) => pickMediaFile(target, 'image'),
};

const CardServicesContext = createContext<CardServices>(defaultCardServices);

export function CardServicesProvider({ services, children }: { services: Partial<CardServices>; children: ReactNode }) {
  const parent = useContext(CardServicesContext);
  // The same value while neither side changes: every card reads it, so a fresh one on each draw
  // of the window around them drew every card again.
  const value = useMemo(() => ({ ...parent, ...services }), [parent, services]);
  return <CardServicesContext.Provider value={value}>{children}</CardServicesContext.Provider>;
}

export function useCardServices(): CardServices {
  return useContext(CardServicesContext);
}
