// The save actions of the text and HTML exports: each asks where to save, writes the already built
// content through the backend and answers the chosen path, or null when the user cancelled. Write
// errors reach the caller unchanged.
import { invoke, messageDialog, saveFileDialog, type DialogFilter } from '../bridge';
import { translate } from '../i18n';

/** The page itself, or a builder that makes the page linking the stylesheet by the name it is given. */
export type HtmlPage = string | ((stylesheetName: string) => string);

/** prefix + name + extension, with the "." added when the extension lacks it. */
export function exportFileName(name: string, extension: string, prefix = ''): string {
  const dotted = extension.startsWith('.') ? extension : `.${extension}`;
  return `${prefix}${name}${dotted}`;
}

function lastSlash(path: string): number {
  return path.lastIndexOf('/');
}

/** The stylesheet beside a page: its last component without an extension, plus ".css". */
export function stylesheetPathFor(pagePath: string): string {
  const folderEnd = lastSlash(pagePath) + 1;
  const name = pagePath.slice(folderEnd);
  const dot = name.lastIndexOf('.');
  return `${pagePath.slice(0, folderEnd)}${dot >= 0 ? name.slice(0, dot) : name}.css`;
}

async function saveText(content: string, defaultPath: string, filter: DialogFilter): Promise<string | null> {
  const path = await saveFileDialog({ defaultPath, filters: [filter] });
  if (path === null) return null;
  await invoke('write_text_export', { path, content });
  return path;
}

export function saveMarkdownExport(content: string, defaultPath: string): Promise<string | null> {
  return saveText(content, defaultPath, { name: 'Markdown', extensions: ['md'] });
}

export function savePlainTextExport(content: string, defaultPath: string): Promise<string | null> {
  return saveText(content, defaultPath, { name: 'Plain Text', extensions: ['txt'] });
}

export function saveJsonExport(content: string, defaultPath: string): Promise<string | null> {
  return saveText(content, defaultPath, { name: 'JSON', extensions: ['json'] });
}

export function saveFountainExport(content: string, defaultPath: string): Promise<string | null> {
  return saveText(content, defaultPath, { name: 'Fountain', extensions: ['fountain'] });
}

// The save dialog asked only about the page; a stylesheet of the same name beside it would be
// replaced without a word.
async function mayReplaceStylesheet(pagePath: string, stylesheetName: string): Promise<boolean> {
  const folder = pagePath.slice(0, Math.max(lastSlash(pagePath), 1));
  let existing: string[];
  try {
    existing = await invoke('find_existing_exports', { baseDir: folder, destRels: [stylesheetName] });
  } catch {
    // When the check cannot run, the export goes on as the save dialog agreed.
    return true;
  }
  if (!existing.includes(stylesheetName)) return true;
  const replace = translate('export.replaceStylesheet.replace');
  const pressed = await messageDialog({
    title: translate('export.replaceStylesheet.title'),
    message: translate('export.replaceStylesheet.message', { name: stylesheetName }),
    kind: 'warning',
    buttons: [replace, translate('common.cancel')],
  });
  return pressed === replace;
}

export async function saveHtmlExport(page: HtmlPage, css: string, defaultPath: string): Promise<string | null> {
  const path = await saveFileDialog({ defaultPath, filters: [{ name: 'HTML', extensions: ['html'] }] });
  if (path === null) return null;
  const stylesheet = stylesheetPathFor(path);
  const stylesheetName = stylesheet.slice(lastSlash(stylesheet) + 1);
  if (!(await mayReplaceStylesheet(path, stylesheetName))) return null;
  const html = typeof page === 'function' ? page(stylesheetName) : page;
  await invoke('write_html_export_bundle', { path, html, css });
  return path;
}
