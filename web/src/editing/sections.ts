// The sections of a Markdown card that the outline lists and moves: heading sections and
// `@GRP` … `@END` story groups, found line by line outside fenced code.

export interface CardSection {
  kind: 'heading' | 'storyGroup';
  /** 1–6 for headings, 0 for story groups. */
  level: number;
  /** First line (the heading or the `@GRP` line). */
  startLine: number;
  /** End line, exclusive; a heading section includes the blank lines after it. */
  endLine: number;
  /** Story groups: the `@END` line. */
  closeLine?: number;
  /** Offset of the first line in the text. */
  start: number;
  /** The heading or marker line as written. */
  raw: string;
  /** The heading's text without marks and attribute, or the group's title. */
  title: string;
  key: string;
}

const HEADING = /^ {0,3}(#{1,6})(?:[ \t]+(.*?))?[ \t]*$/;
const GROUP_OPEN = /^@GRP[ \t]+(\S.*?)[ \t]*$/;
const GROUP_CLOSE = /^@END[ \t]*$/;

/** For each line, whether it belongs to a fenced code block (fence lines included). */
export function fencedLineFlags(lines: readonly string[]): boolean[] {
  const flags: boolean[] = [];
  let fence: { char: string; length: number } | null = null;
  for (const line of lines) {
    const m = /^ {0,3}(`{3,}|~{3,})/.exec(line);
    if (fence) {
      flags.push(true);
      if (m && m[1]![0] === fence.char && m[1]!.length >= fence.length && line.trim() === m[1]) fence = null;
    } else if (m) {
      flags.push(true);
      fence = { char: m[1]![0]!, length: m[1]!.length };
    } else {
      flags.push(false);
    }
  }
  return flags;
}

function headingTitle(text: string): string {
  return text.replace(/[ \t]+#+[ \t]*$/, '').replace(/^#+$/, '').replace(/[ \t]*\{#[A-Za-z0-9][\w.:-]*\}$/, '').trim();
}

function fnv1a(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h >>> 0;
}

function djb(text: string): number {
  let h = 5381;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 33) ^ text.charCodeAt(i)) >>> 0;
  return h >>> 0;
}

export function storyGroupKey(title: string, body: string): string {
  const text = `${title}\u0000${body}`;
  return `${text.length}-${fnv1a(text).toString(36)}-${djb(text).toString(36)}`;
}

/** A heading's slug as section references name it. */
export function headingSlug(text: string): string {
  return text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/^[#\s]+/, '')
    .trim()
    .replace(/[^A-Za-z0-9_ -]/g, '')
    .replace(/[ -]+/g, '_')
    .replace(/_+/g, '_')
    .replace(/^_+|_+$/g, '');
}

interface Group {
  open: number;
  close: number;
  title: string;
}

function storyGroups(lines: readonly string[], fenced: readonly boolean[]): Group[] {
  const groups: Group[] = [];
  const stack: Array<{ line: number; title: string; nested: boolean }> = [];
  lines.forEach((line, i) => {
    if (fenced[i]) return;
    const open = GROUP_OPEN.exec(line);
    if (open) {
      if (stack.length > 0) stack.forEach((entry) => (entry.nested = true));
      stack.push({ line: i, title: open[1]!, nested: false });
    } else if (GROUP_CLOSE.test(line) && stack.length > 0) {
      const entry = stack.pop()!;
      // Only outermost pairs with nothing nested inside form groups.
      if (stack.length === 0 && !entry.nested) groups.push({ open: entry.line, close: i, title: entry.title });
    }
  });
  return groups;
}

export function scanSections(text: string): CardSection[] {
  const lines = text.split('\n');
  const offsets: number[] = [];
  let offset = 0;
  for (const line of lines) {
    offsets.push(offset);
    offset += line.length + 1;
  }
  const fenced = fencedLineFlags(lines);
  const groups = storyGroups(lines, fenced);
  const groupOf = (i: number) => groups.find((g) => i > g.open && i < g.close) ?? null;
  const sections: CardSection[] = [];
  const groupKeys = new Map<string, number>();
  for (const g of groups) {
    const body = lines.slice(g.open + 1, g.close).join('\n');
    let key = storyGroupKey(g.title, body);
    const seen = groupKeys.get(key) ?? 0;
    groupKeys.set(key, seen + 1);
    if (seen > 0) key += `\u0000${seen - 1}`;
    let end = g.close + 1;
    while (end < lines.length && lines[end]!.trim() === '' && !groupOf(end)) end++;
    sections.push({
      kind: 'storyGroup', level: 0, startLine: g.open, endLine: end, closeLine: g.close,
      start: offsets[g.open]!, raw: lines[g.open]!, title: g.title, key: `grp:${key}`,
    });
  }
  const keyCounts = new Map<string, number>();
  const open: CardSection[] = [];
  lines.forEach((line, i) => {
    const m = fenced[i] ? null : HEADING.exec(line);
    if (!m) return;
    const group = groupOf(i);
    const level = m[1]!.length;
    const scopeEnd = group ? group.close : lines.length;
    let end = scopeEnd;
    for (let k = i + 1; k < scopeEnd; k++) {
      if (fenced[k] || groupOf(k) !== group) continue;
      const next = HEADING.exec(lines[k]!);
      if (next && next[1]!.length <= level) {
        end = k;
        break;
      }
    }
    // Sections of the card stay open across a story group; the group's own sections nest apart.
    for (let k = open.length - 1; k >= 0; k--) if (open[k]!.endLine <= i) open.splice(k, 1);
    const parent = open.filter((o) => groupOf(o.startLine) === group).pop();
    const groupSection = group ? sections.find((s) => s.kind === 'storyGroup' && s.startLine === group.open) : undefined;
    const parentKey = parent ? parent.key : groupSection ? `group:${groupSection.key.slice(4)}` : 'card';
    const base = `heading:${parentKey}/${level}:${line}`;
    const n = keyCounts.get(base) ?? 0;
    keyCounts.set(base, n + 1);
    const section: CardSection = {
      kind: 'heading', level, startLine: i, endLine: end, start: offsets[i]!, raw: line,
      title: headingTitle(m[2] ?? ''), key: `${base}\u0000${n}`,
    };
    sections.push(section);
    open.push(section);
  });
  return sections.sort((a, b) => a.startLine - b.startLine);
}

/** The section an outline entry names: by key, else by position and line, else by a unique line. */
export function findSection(
  sections: readonly CardSection[],
  entry: { kind: string; sectionKey?: string; start?: number; raw?: string },
): CardSection | null {
  const kind = entry.kind === 'storyGroup' ? 'storyGroup' : 'heading';
  const ofKind = sections.filter((s) => s.kind === kind);
  const byKey = entry.sectionKey ? ofKind.find((s) => s.key === entry.sectionKey) : undefined;
  if (byKey) return byKey;
  const byPlace = ofKind.find((s) => s.start === entry.start && (entry.raw === undefined || s.raw === entry.raw));
  if (byPlace) return byPlace;
  const byRaw = entry.raw === undefined ? [] : ofKind.filter((s) => s.raw === entry.raw);
  return byRaw.length === 1 ? byRaw[0]! : null;
}

/** What the heading structure of a text is: levels and lines of headings, and story groups. */
export function structureSignature(text: string): string[] {
  return scanSections(text).map((s) => (s.kind === 'heading' ? `${s.level}:${s.raw.trim()}` : `grp:${s.title}`));
}
