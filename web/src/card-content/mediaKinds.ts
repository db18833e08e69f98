// Which files a card may name as media, by extension.

export type MediaKind = 'image' | 'pdf' | 'audio';

export const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp', 'tif', 'tiff', 'ico', 'avif'] as const;
export const PDF_EXTENSIONS = ['pdf'] as const;
export const AUDIO_EXTENSIONS = ['mp3', 'ogg', 'oga', 'opus', 'mp2', 'flac', 'wav'] as const;

export const MEDIA_EXTENSIONS: readonly string[] = [...IMAGE_EXTENSIONS, ...PDF_EXTENSIONS, ...AUDIO_EXTENSIONS];

// Longest first, so an alternation never stops at `tif` inside `tiff`.
export const MEDIA_EXTENSION_PATTERN = [...MEDIA_EXTENSIONS].sort((a, b) => b.length - a.length).join('|');

/** The text after the last `.` of the file name, lower-cased; '' when there is none. */
export function fileExtension(path: string): string {
  const name = path.split(/[\\/]/).pop() ?? '';
  const dot = name.lastIndexOf('.');
  return dot === -1 ? '' : name.slice(dot + 1).toLowerCase();
}

export function mediaKindOf(path: string): MediaKind | null {
  const ext = fileExtension(path);
  if ((IMAGE_EXTENSIONS as readonly string[]).includes(ext)) return 'image';
  if ((PDF_EXTENSIONS as readonly string[]).includes(ext)) return 'pdf';
  if ((AUDIO_EXTENSIONS as readonly string[]).includes(ext)) return 'audio';
  return null;
}

/** The webview has no decoder for Opus in this shell, so such files are listed but not played. */
export function isPlayableAudio(path: string): boolean {
  return mediaKindOf(path) === 'audio' && fileExtension(path) !== 'opus';
}

/** The last path segment without its final extension (the whole segment when nothing remains). */
export function pathStem(path: string): string {
  const name = path.split(/[\\/]/).pop() ?? '';
  const dot = name.lastIndexOf('.');
  const stem = dot === -1 ? name : name.slice(0, dot);
  return stem === '' ? name : stem;
}

/** Whether an SVG's text embeds images of its own (which the asset protocol must then serve too). */
export function svgEmbedsImages(text: string): boolean {
  const t = text.trim().toLowerCase();
  if (!t.includes('<svg') && !t.includes('<!doctype svg')) return false;
  return t.includes('<image') || t.includes('data:image/') || t.includes('xlink:href=');
}
