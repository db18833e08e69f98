// Rewriting the document references of a Markdown text for a copied or renamed document: link
// and image destinations, definitions, "{{…md#…}}" embeds and "::#include/" lines. The text is
// parsed as CommonMark, so references inside code and HTML are never touched, and only the
// characters of each replaced path change.
import remarkParse from 'remark-parse';
import { unified } from 'unified';
import { percentDecodePath, percentEncodePath, rewriteReference, type PathMap } from './paths';

interface Point {
  offset?: number;
}
interface MdNode {
  type: string;
  position?: { start: Point; end: Point };
  children?: MdNode[];
}

const FRONT_MATTER = /^\uFEFF?---\r?\n(?:[^]*?\r?\n)??---(?:\r?\n|$)/;

/** The length of the front matter block at the start of `text`, 0 when there is none. */
export function frontMatterLength(text: string): number {
  return FRONT_MATTER.exec(text)?.[0].length ?? 0;
}

/** The front matter turned into blanks, line breaks kept, so every offset stays where it was. */
function blankFrontMatter(text: string): string {
  const length = frontMatterLength(text);
  if (length === 0) return text;
  return text.slice(0, length).replace(/[^\r\n]/g, ' ') + text.slice(length);
}

/**
 * The destination of a link, image or definition given by its source text: its text and its
 * offset in the source, or null.
 */
export function linkDestination(source: string, isDefinition: boolean): { text: string; offset: number } | null {
  let i = source.indexOf('[');
  if (i === -1) return null;
  let depth = 0;
  for (; i < source.length; i += 1) {
    const ch = source[i];
    if (ch === '\\') {
      i += 1;
      continue;
    }
    if (ch === '[') depth += 1;
    else if (ch === ']') {
      depth -= 1;
      if (depth === 0) break;
    }
  }
  if (i >= source.length) return null;
  i += 1;
  if (source[i] !== (isDefinition ? ':' : '(')) return null;
  i += 1;
  while (i < source.length && /\s/.test(source[i]!)) i += 1;
  let start: number;
  let end: number;
  if (source[i] === '<') {
    start = i + 1;
    end = start;
    while (end < source.length && source[end] !== '>') end += source[end] === '\\' ? 2 : 1;
    end = Math.min(end, source.length);
  } else {
    start = i;
    end = start;
    let open = 0;
    while (end < source.length) {
      const ch = source[end]!;
      if (ch === '\\') {
        end += 2;
        continue;
      }
      if (/\s/.test(ch)) break;
      if (ch === '(') open += 1;
      else if (ch === ')') {
        if (open === 0) break;
        open -= 1;
      }
      end += 1;
    }
    end = Math.min(end, source.length);
  }
  if (end <= start) return null;
  return { text: source.slice(start, end), offset: start };
}

interface Candidate {
  position: number;
  reference: string;
  alwaysEncoded: boolean;
  quoted: boolean;
}

const EMBED = /\{\{([^{}]+\.md#[^{}]+)\}\}/gi;
const INCLUDE = /::#include\/(?:"([^"]+\.md)"|\u201c([^\u201d]+\.md)\u201d|\u201e([^\u201d]+\.md)\u201d|\u00ab([^\u00bb]+\.md)\u00bb|([^\s"\u201c\u201e\u00ab]\S*\.md)(?=\s|$))/gi;
const MENTIONS_MD = /\.md\b/i;
const WEB_OR_FILE = /^(?:file:|https?:)/i;
const ENCODED = /%[0-9A-Fa-f]{2}/;

function collect(node: MdNode, text: string, out: Candidate[]): void {
  const start = node.position?.start.offset;
  const end = node.position?.end.offset;
  if (start === undefined || end === undefined) return;
  const source = text.slice(start, end);
  if (node.type === 'link' || node.type === 'image' || node.type === 'definition') {
    const destination = linkDestination(source, node.type === 'definition');
    if (destination) out.push({ position: start + destination.offset, reference: destination.text, alwaysEncoded: true, quoted: false });
  } else if (node.type === 'text') {
    for (const m of source.matchAll(EMBED)) out.push({ position: start + m.index + 2, reference: m[1]!, alwaysEncoded: true, quoted: false });
    for (const m of source.matchAll(INCLUDE)) {
      const quotedPath = m[1] ?? m[2] ?? m[3] ?? m[4];
      const path = quotedPath ?? m[5]!;
      out.push({ position: start + m.index + 11 + (quotedPath !== undefined ? 1 : 0), reference: path, alwaysEncoded: false, quoted: quotedPath !== undefined });
    }
  }
  for (const child of node.children ?? []) collect(child, text, out);
}

const parser = unified().use(remarkParse);

/** The text with its references to the documents of `documents` pointed at their new paths. */
export function rewriteMarkdownReferences(text: string, oldFile: string, newFile: string, documents: PathMap): string {
  if (!MENTIONS_MD.test(text) || Object.keys(documents).length === 0) return text;
  const tree = parser.parse(blankFrontMatter(text)) as MdNode;
  const candidates: Candidate[] = [];
  collect(tree, text, candidates);
  const replacements: Array<{ from: number; to: number; text: string }> = [];
  for (const candidate of candidates) {
    const hash = candidate.reference.indexOf('#');
    const pathPart = hash === -1 ? candidate.reference : candidate.reference.slice(0, hash);
    if (!/\.md$/i.test(pathPart) || WEB_OR_FILE.test(pathPart)) continue;
    const written = percentDecodePath(pathPart.replace(/\\(?=[()[\]<>])/g, ''));
    const rewritten = rewriteReference(written, oldFile, newFile, documents);
    if (rewritten === written) continue;
    const encode = candidate.alwaysEncoded || ENCODED.test(pathPart) || (!candidate.quoted && /\s/.test(rewritten));
    replacements.push({ from: candidate.position, to: candidate.position + pathPart.length, text: encode ? percentEncodePath(rewritten) : rewritten });
  }
  if (replacements.length === 0) return text;
  replacements.sort((a, b) => a.from - b.from);
  let out = '';
  let at = 0;
  for (const r of replacements) {
    if (r.from < at) continue;
    out += text.slice(at, r.from) + r.text;
    at = r.to;
  }
  return out + text.slice(at);
}
