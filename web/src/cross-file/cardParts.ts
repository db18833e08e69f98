// What references read out of a card: its title, first heading, properties block, sections and
// the paragraph around a block id.
import { parse as parseYaml } from 'yaml';
import { headingSlug, parseHeadingLine, removeBlockIds } from '../document';

const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,})[ \t]*(?:ya?ml)?[ \t]*$/i;
const DASH_LINE = /^[ \t]*[-‐‑‒–—―]{2,}[ \t]*$/;
const FENCE_LINE = /^ {0,3}(?:`{3,}|~{3,})/;
const THEMATIC = /^ {0,3}(?:-[ \t]*){3,}$/;

function firstContentLine(lines: readonly string[]): number {
  return lines.findIndex((l) => l.trim() !== '');
}

/** The card's first heading, when its first line of text is one. */
export function leadingHeading(text: string): { text: string; line: number } | null {
  const lines = text.split('\n');
  const first = firstContentLine(lines);
  const heading = first === -1 ? null : parseHeadingLine(lines[first]!);
  return heading ? { text: heading.text, line: first } : null;
}

export function firstHeadingText(text: string): string | null {
  for (const line of text.split('\n')) {
    const heading = parseHeadingLine(line);
    if (heading) return heading.text;
  }
  return null;
}

/** The card's title: its first line of text, links and embeds as their text, cut to 80 characters. */
export function cardTitle(text: string): string {
  const line = text.split('\n').find((l) => l.trim() !== '') ?? '';
  const plain = line
    .replace(/!?\[\[([^[\]|]*)(?:\|([^[\]]*))?\]\]/g, (_, target: string, label?: string) => label ?? target)
    .replace(/!?\[([^[\]]*)\]\([^)]*\)/g, '$1')
    .replace(/^\s*#+\s*/, '')
    .replace(/\s+/g, ' ')
    .trim();
  if (plain === '') return 'Card';
  return plain.length > 80 ? `${plain.slice(0, 77)}...` : plain;
}

interface PropertiesBlock {
  /** Lines [from, to) of the block, fences included. */
  from: number;
  to: number;
  values: Record<string, unknown>;
}

export function propertiesBlock(text: string): PropertiesBlock | null {
  const lines = text.split('\n');
  const heading = leadingHeading(text);
  let at = heading ? heading.line + 1 : 0;
  while (at < lines.length && lines[at]!.trim() === '') at++;
  const open = lines[at];
  if (open === undefined) return null;
  let close = -1;
  const fence = FENCE_OPEN.exec(open);
  if (fence) {
    const mark = fence[1]!;
    close = lines.findIndex((l, i) => i > at && new RegExp(`^ {0,3}${mark[0] === '`' ? '`' : '~'}{${mark.length},}[ \\t]*$`).test(l));
  } else if (DASH_LINE.test(open)) close = lines.findIndex((l, i) => i > at && DASH_LINE.test(l));
  if (close === -1) return null;
  let values: unknown;
  try {
    values = parseYaml(lines.slice(at + 1, close).join('\n'));
  } catch {
    return null;
  }
  if (!values || typeof values !== 'object' || Array.isArray(values)) return null;
  return { from: at, to: close + 1, values: values as Record<string, unknown> };
}

/** The value at a field path: text for texts, numbers and booleans, else null. */
export function propertyValue(text: string, fields: readonly string[]): string | null {
  let value: unknown = propertiesBlock(text)?.values;
  for (const field of fields) {
    if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
    value = Object.prototype.hasOwnProperty.call(value, field) ? (value as Record<string, unknown>)[field] : undefined;
  }
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return null;
}

function headingLevel(line: string): number {
  return parseHeadingLine(line)?.level ?? 0;
}

function sectionFrom(lines: readonly string[], start: number): string {
  const level = headingLevel(lines[start]!);
  let end = start + 1;
  while (end < lines.length && !(headingLevel(lines[end]!) > 0 && headingLevel(lines[end]!) <= level)) end++;
  return lines.slice(start, end).join('\n');
}

/** The heading section whose slug matches, ignoring case. */
export function sectionBySlug(text: string, slug: string): string | null {
  const lines = text.split('\n');
  const want = slug.toLowerCase();
  const at = lines.findIndex((l) => {
    const heading = parseHeadingLine(l);
    return heading !== null && headingSlug(heading.text).toLowerCase() === want;
  });
  return at === -1 ? null : sectionFrom(lines, at);
}

/** The heading section a marked heading starts, or the paragraph around the marked line. */
export function blockById(text: string, id: string): string | null {
  const lines = text.split('\n');
  const marker = new RegExp(`(?:^|\\s)\\^${id.replace(/[-]/g, '\\-')}(?=\\s|$)`);
  const at = lines.findIndex((l) => marker.test(l));
  if (at === -1) return null;
  if (headingLevel(lines[at]!) > 0) return sectionFrom(lines, at);
  const bounds = (l: string) => l.trim() === '' || headingLevel(l) > 0 || THEMATIC.test(l) || FENCE_LINE.test(l);
  let from = at;
  while (from > 0 && !bounds(lines[from - 1]!)) from--;
  let to = at + 1;
  while (to < lines.length && !bounds(lines[to]!)) to++;
  return lines.slice(from, to).join('\n');
}

/** The card without its first heading and its properties block. */
export function cardBody(text: string): string {
  const lines = text.split('\n');
  const props = propertiesBlock(text);
  const heading = leadingHeading(text);
  const from = props ? props.to : heading ? heading.line + 1 : 0;
  return lines.slice(from).join('\n');
}

export function withoutBlockIds(text: string): string {
  return removeBlockIds(text).trim();
}
