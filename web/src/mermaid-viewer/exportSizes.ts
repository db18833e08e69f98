// The sizes and names of exported diagram files; pure, so the rules can be checked on their own.

export type DiagramFormat = 'pdf' | 'png' | 'svg';

/** In menu order. */
export const DIAGRAM_FORMATS: readonly { format: DiagramFormat; mime: string }[] = [
  { format: 'pdf', mime: 'application/pdf' },
  { format: 'png', mime: 'image/png' },
  { format: 'svg', mime: 'image/svg+xml' },
];

export const EXPORT_PADDING = 16;

const UNSAFE = /[\u0000-\u001f<>:"/\\|?*]/g;

export function diagramFileName(title: string, format: DiagramFormat): string {
  const base = title.replace(UNSAFE, '-').trim().slice(0, 120).replace(/[.\s]+$/, '');
  return `${base || 'diagram'}.${format}`;
}

/** The PNG's pixel size: at most twice the drawing, 8192 pixels a side and 16 million pixels. */
export function pngSize(width: number, height: number): { width: number; height: number; scale: number } {
  if (!(width > 0 && height > 0 && Number.isFinite(width) && Number.isFinite(height))) throw new Error('Invalid image dimensions.');
  const scale = Math.min(2, 8192 / width, 8192 / height, Math.sqrt(16_000_000 / (width * height)));
  return { width: Math.max(1, Math.floor(width * scale)), height: Math.max(1, Math.floor(height * scale)), scale };
}

/** The PDF page in points: three quarters of the drawing, at most 14400 points a side. */
export function pdfPage(width: number, height: number): { width: number; height: number; orientation: 'landscape' | 'portrait' } {
  const k = Math.min(0.75, 14400 / width, 14400 / height);
  return { width: width * k, height: height * k, orientation: width > height ? 'landscape' : 'portrait' };
}
