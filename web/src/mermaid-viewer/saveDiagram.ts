// Saving exported bytes: through the save dialog and the shell's file write on desktop, as a
// download elsewhere. Answers the saved file's name, or null when the writer cancelled.
import { invoke, saveFileDialog } from '../bridge';
import { isDesktopShell } from '../sessions/shell';
import type { DiagramFormat } from './exportSizes';

function base64(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 32768) binary += String.fromCharCode(...bytes.subarray(i, i + 32768));
  return btoa(binary);
}

export async function saveDiagramFile(bytes: Uint8Array, fileName: string, format: DiagramFormat, mime: string): Promise<string | null> {
  if (isDesktopShell()) {
    const path = await saveFileDialog({ defaultPath: fileName, filters: [{ name: format.toUpperCase(), extensions: [format] }] });
    if (!path) return null;
    await invoke('fs.write_file', { path, contents: base64(bytes) });
    return path.split(/[\\/]/).pop() || fileName;
  }
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 30_000);
  return fileName;
}
