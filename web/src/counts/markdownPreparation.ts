// Markdown text as a reader sees it: code, mathematics, embeds, markup and anchors taken out
// before counting, so a card's count does not grow with its formatting.
import { stripEmphasis } from './emphasis';

const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,})(.*)$/;

function closesFence(line: string, char: string, length: number): boolean {
  const m = /^ {0,3}(`{3,}|~{3,})[ \t]*$/.exec(line);
  return !!m && m[1]![0] === char && m[1]!.length >= length;
}

/** The text outside fenced code; an unclosed fence hides everything after its opening line. */
export function withoutFencedCode(text: string): string {
  if (!text.includes('```') && !text.includes('~~~')) return text;
  const lines = text.split('\n');
  const kept: string[] = [];
  let fence: { char: string; length: number } | null = null;
  for (const line of lines) {
    if (fence) {
      if (closesFence(line, fence.char, fence.length)) fence = null;
      continue;
    }
    const open = FENCE_OPEN.exec(line);
    // A backtick fence whose info string holds a backtick is inline code, not a fence.
    if (open && !(open[1]![0] === '`' && open[2]!.includes('`'))) {
      fence = { char: open[1]![0]!, length: open[1]!.length };
      continue;
    }
    kept.push(line);
  }
  return kept.join('\n');
}

const MEDIA_EXTENSIONS = 'png|jpg|jpeg|gif|webp|svg|bmp|tif|tiff|ico|avif|pdf|mp3|ogg|oga|opus|mp2|flac|wav';
const TO_SPACE: readonly RegExp[] = [
  /<!--[\s\S]*?-->/g,
  new RegExp(`!\\[\\[(?![\\]|#"])[^\\]|"]*\\.(?:${MEDIA_EXTENSIONS})(?:\\|\\d+(?:x\\d+)?)?\\]\\]`, 'gi'),
  /!\[[^\]]*\]\([^)\s]*\)/g,
  /\{\{[^{}\n]*\}\}/g,
  /\$\$[\s\S]*?\$\$/g,
  /\$[^\s$](?:[^$\n]*[^\s$])?\$/g,
  /`[^`\n]*`/g,
  /\[\^[^\]\s]+\]:?/g,
];

const THEMATIC_BREAK = /^[ \t]{0,3}(?:[-*_][ \t]*){3,}$/;
const TABLE_SEPARATOR = /^[\s|:-]*$/;

function prepareLine(line: string): string {
  if (THEMATIC_BREAK.test(line)) return '';
  if (TABLE_SEPARATOR.test(line) && line.includes('-') && line.includes('|')) return '';
  return line
    .replace(/^\s{0,3}#{1,6}\s+/, '')
    .replace(/^\s{0,3}(?:>\s?)+/, '')
    .replace(/^\s*(?:[-*+]|\d{1,9}[.)])\s+/, '')
    .replace(/^\[[ xX]\]\s+/, '')
    .replace(/\|/g, ' ');
}

// Every rule above needs one of these characters somewhere, or one of the line-start markers
// (lists, headings, quotes, numbers) at the start of a line: prose without them, most cards of
// a long document, is its own reading text and skips the two dozen passes.
const MAY_HOLD_MARKUP = /[`~<!\[{$^|*_=\\]|(?:^|\n)[^\S\n]*[-+#>0-9]/;

export function prepareMarkdown(text: string): string {
  if (!MAY_HOLD_MARKUP.test(text)) return text;
  let out = withoutFencedCode(text);
  for (const pattern of TO_SPACE) out = out.replace(pattern, ' ');
  out = out
    // Link text holds no bracket: with one allowed, each of many opening brackets read to the
    // end of the text, and ten thousand of them took seconds.
    .replace(/\[([^[\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[\[([^\]|]*)(?:\|([^\]]*))?\]\]/g, (_all, target: string, alias?: string) => alias ?? target)
    .replace(/<\/?[A-Za-z][^>\n]*>/g, ' ')
    .replace(/[ \t]*\^mkb-[A-Za-z0-9-]+(?=\s|$)/g, '');
  out = out.split('\n').map(prepareLine).join('\n');
  return stripEmphasis(out);
}
