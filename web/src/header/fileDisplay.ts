// How the header names the document: its file name, or its path as a breadcrumb.

function segments(path: string): string[] {
  const parts = path.split(/[\\/]/).filter((p) => p !== '');
  // A path from the root keeps "/" as its first segment.
  return path.startsWith('/') ? ['/', ...parts] : parts;
}

export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/).filter((p) => p !== '');
  return parts[parts.length - 1] ?? path;
}

/** The whole path as "a / b / c.md", or just the file name without the breadcrumb setting. */
export function fileButtonText(path: string, breadcrumb: boolean): string {
  if (!breadcrumb) return fileNameOf(path);
  return segments(path).join(' / ');
}

/**
 * The folder part shown before the file name in toolbar mode: more than two folders are cut to
 * the first, "…" and the last; the part ends with " / ". Empty without the breadcrumb setting.
 */
export function toolbarFolderText(path: string, breadcrumb: boolean): string {
  if (!breadcrumb) return '';
  const folders = segments(path).slice(0, -1);
  if (folders.length === 0) return '';
  const shown = folders.length > 2 ? [folders[0]!, '…', folders[folders.length - 1]!] : folders;
  return `${shown.join(' / ')} / `;
}
