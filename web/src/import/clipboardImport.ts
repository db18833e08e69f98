// What the clipboard offers an import: Markdown-looking text first, then rich text converted
// to Markdown, then plain text.
import { invoke, readClipboardText } from '../bridge';
import { htmlToMarkdown } from './htmlToMarkdown';

export type ClipboardImportKind = 'markdown' | 'richText' | 'plainText';

export interface ClipboardImport {
  content: string;
  kind: ClipboardImportKind;
}

const BLOCK_LINE = /^ {0,3}(?:#{1,6}[ \t]+\S|(?:[-+*]|\d+[.)])[ \t]+\S|>[ \t]?\S|```)/m;
const TABLE = /^[ \t]*\|.*\|[ \t]*\n[ \t]*\|?[ \t]*:?-{3,}:?[ \t]*(?:\|[ \t]*:?-{3,}:?[ \t]*)*\|?[ \t]*$/m;
const INLINE = /\*\*[^\n]+?\*\*|__[^\n]+?__|~~[^\n]+?~~|`[^`\n]+`|!?\[[^\]\n]*\]\([^)\n]*\)/;
const FRONT_MATTER = /^---\n[\s\S]*?\n---(?:\n|$)/;
const RICH_TAG = /<(?:h[1-6]|p|br|ul|ol|li|blockquote|pre|code|table|strong|b|em|i|del|s|a|img)\b/i;

export function looksLikeMarkdown(text: string): boolean {
  if (BLOCK_LINE.test(text) || TABLE.test(text) || INLINE.test(text)) return true;
  return FRONT_MATTER.test(text) && /^# \S/m.test(text);
}

export function classifyClipboardContent(plain: string | null | undefined, html: string | null | undefined): ClipboardImport | null {
  const text = (plain ?? '').replace(/\r\n?/g, '\n');
  if (text.trim() !== '' && looksLikeMarkdown(text)) return { content: text, kind: 'markdown' };
  if (html && html.trim() !== '' && RICH_TAG.test(html)) {
    const markdown = htmlToMarkdown(html);
    if (markdown !== '') return { content: markdown, kind: 'richText' };
  }
  if (text.trim() !== '') return { content: text, kind: 'plainText' };
  return null;
}

export async function readClipboardForImport(): Promise<ClipboardImport | null> {
  try {
    const content = await invoke('read_clipboard_import_content', {});
    const classified = classifyClipboardContent(content.plainText, content.html);
    if (classified) return classified;
  } catch {
    // Without the rich clipboard the plain text may still serve.
  }
  return classifyClipboardContent((await readClipboardText().catch(() => null)) ?? '', null);
}
