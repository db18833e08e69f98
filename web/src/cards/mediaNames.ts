// Names of dropped and imported media files: `<base>-<YYYYMMDD>-<hhmmss>-<r>.<ext>`, with the
// date, time and random part of a paste name.
import { makePasteFileName } from './pasteNames';

export type MediaKind = 'image' | 'pdf' | 'audio';

const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp', 'tif', 'tiff', 'ico', 'avif'];
const AUDIO_EXTENSIONS = ['mp3', 'ogg', 'oga', 'opus', 'mp2', 'flac', 'wav'];
export const AUDIO_FILE_EXTENSIONS: readonly string[] = AUDIO_EXTENSIONS;
export const IMAGE_FILE_EXTENSIONS: readonly string[] = IMAGE_EXTENSIONS;

const EXTENSION_OF_TYPE: Record<string, string> = {
  'image/jpeg': 'jpg',
  'image/png': 'png',
  'image/gif': 'gif',
  'image/webp': 'webp',
  'image/svg+xml': 'svg',
  'image/bmp': 'bmp',
  'image/tiff': 'tiff',
  'image/avif': 'avif',
  'image/x-icon': 'ico',
  'application/pdf': 'pdf',
  'audio/mpeg': 'mp3',
  'audio/mp3': 'mp3',
  'audio/ogg': 'ogg',
  'audio/opus': 'opus',
  'audio/flac': 'flac',
  'audio/x-flac': 'flac',
  'audio/wav': 'wav',
  'audio/x-wav': 'wav',
  'audio/wave': 'wav',
};

function lastName(name: string): string {
  return name.split(/[\\/]/).pop() ?? '';
}

function extensionOf(name: string): string {
  const base = lastName(name);
  const dot = base.lastIndexOf('.');
  return dot > 0 ? base.slice(dot + 1).toLowerCase() : '';
}

function knownExtensions(kind: MediaKind): readonly string[] {
  return kind === 'image' ? IMAGE_EXTENSIONS : kind === 'pdf' ? ['pdf'] : AUDIO_EXTENSIONS;
}

/** The kind a dropped file is taken as, or null when it is no media. */
export function mediaKindOfFile(file: { name: string; type: string }): MediaKind | null {
  const extension = extensionOf(file.name);
  if (file.type.startsWith('image/') || IMAGE_EXTENSIONS.includes(extension)) return 'image';
  if (file.type === 'application/pdf' || extension === 'pdf') return 'pdf';
  if (file.type.startsWith('audio/') || AUDIO_EXTENSIONS.includes(extension)) return 'audio';
  return null;
}

export function importedBaseName(name: string): string {
  const last = lastName(name);
  const dot = last.lastIndexOf('.');
  const stem = dot > 0 ? last.slice(0, dot) : last;
  const base = stem
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/["<>:/\\|?*\u0000-\u001f]/g, '-')
    .replace(/[^A-Za-z0-9._ -]/g, '-')
    .replace(/\s+/g, '-')
    .replace(/-+/g, '-')
    .replace(/^[. -]+|[. -]+$/g, '');
  return base === '' ? 'asset' : base;
}

export function makeImportedFileName(
  file: { name: string; type: string },
  kind: MediaKind,
  now: Date = new Date(),
  random: number = Math.random(),
): string {
  const extension = extensionOf(file.name);
  const chosen = knownExtensions(kind).includes(extension) ? extension : (EXTENSION_OF_TYPE[file.type] ?? kind);
  // The paste name carries the date, time and random part: reuse it, then swap the prefix.
  const stamp = makePasteFileName(chosen, now, random).slice('paste-'.length);
  return `${importedBaseName(file.name)}-${stamp}`;
}
