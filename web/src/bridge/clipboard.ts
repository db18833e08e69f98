// The shell's clipboard: text and images. Images cross the bridge as RGBA pixels in Base64.
import { invoke } from './invoke';

export interface ClipboardImage {
  /** Four bytes per pixel, row after row, without padding. */
  rgba: Uint8Array;
  width: number;
  height: number;
}

interface WireImage {
  rgba: string;
  width: number;
  height: number;
}

declare module './facilities' {
  interface Facilities {
    // The clipboard's text, or null when it holds none.
    'clipboard.read_text': { args: Record<string, never>; result: string | null };
    'clipboard.write_text': { args: { text: string }; result: null };
    // The clipboard's image, or null when it holds none.
    'clipboard.read_image': { args: Record<string, never>; result: WireImage | null };
    'clipboard.write_image': { args: WireImage; result: null };
  }
}

function toBase64(bytes: Uint8Array): string {
  let binary = '';
  // Chunks keep the argument list of fromCharCode short.
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

function fromBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export async function readClipboardText(): Promise<string | null> {
  const text = await invoke('clipboard.read_text', {});
  return typeof text === 'string' ? text : null;
}

export function writeClipboardText(text: string): Promise<null> {
  return invoke('clipboard.write_text', { text });
}

/** The clipboard's image; null when it holds none or the answer is not a whole image. */
export async function readClipboardImage(): Promise<ClipboardImage | null> {
  const image = await invoke('clipboard.read_image', {});
  if (!image || typeof image.rgba !== 'string') return null;
  const { width, height } = image;
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) return null;
  const rgba = fromBase64(image.rgba);
  if (rgba.length !== width * height * 4) return null;
  return { rgba, width, height };
}

export function writeClipboardImage(image: { rgba: Uint8Array | Uint8ClampedArray; width: number; height: number }) {
  if (image.rgba.length !== image.width * image.height * 4) {
    return Promise.reject('The image has the wrong number of pixels');
  }
  const bytes = image.rgba instanceof Uint8Array ? image.rgba : new Uint8Array(image.rgba.buffer, image.rgba.byteOffset, image.rgba.length);
  return invoke('clipboard.write_image', { rgba: toBase64(bytes), width: image.width, height: image.height });
}
