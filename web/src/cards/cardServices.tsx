// What cards need from the window around them: clipboards, media files, links to other
// documents and the AI workspace. Each field may be missing; the card then offers less.
import { createContext, useContext, type ReactNode } from 'react';
import { readClipboardText as readShellClipboardText, writeClipboardText as writeShellClipboardText, type DocumentHandle } from '../bridge';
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

export const defaultCardServices: CardServices = {
  readClipboardText: systemClipboardText,
  writeClipboardText: systemWriteText,
  makePasteFileName: (extension) => makePasteFileName(extension),
};

const CardServicesContext = createContext<CardServices>(defaultCardServices);

export function CardServicesProvider({ services, children }: { services: Partial<CardServices>; children: ReactNode }) {
  const parent = useContext(CardServicesContext);
  return <CardServicesContext.Provider value={{ ...parent, ...services }}>{children}</CardServicesContext.Provider>;
}

export function useCardServices(): CardServices {
  return useContext(CardServicesContext);
}
