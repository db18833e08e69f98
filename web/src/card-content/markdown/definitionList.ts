// A paragraph of term lines and `: definition` lines becomes a definition list.
import type { Paragraph, PhrasingContent, Root, RootContent, Text } from 'mdast';

export type Line = PhrasingContent[];

function containsLineEnding(node: PhrasingContent): boolean {
  if (node.type === 'break') return true;
  if ('value' in node && typeof node.value === 'string') return node.value.includes('\n');
  return 'children' in node && (node.children as PhrasingContent[]).some(containsLineEnding);
}

// Splits the paragraph into its lines; null when a line break sits inside a nested element.
export function splitLines(children: readonly PhrasingContent[]): Line[] | null {
  const lines: Line[] = [[]];
  for (const child of children) {
    if (child.type === 'break') {
      lines.push([]);
      continue;
    }
    if (child.type === 'text') {
      const start = child.position?.start.offset;
      const end = child.position?.end.offset;
      // Source offsets survive the split only where the text is exactly its source.
      const exact = start !== undefined && end !== undefined && end - start === child.value.length;
      let at = start ?? 0;
      child.value.split('\n').forEach((part, i) => {
        if (i > 0) lines.push([]);
        const node: Text = { type: 'text', value: part };
        if (exact) node.position = { start: { line: 0, column: 0, offset: at }, end: { line: 0, column: 0, offset: at + part.length } };
        if (part !== '') lines[lines.length - 1]!.push(node);
        at += part.length + 1;
      });
      continue;
    }
    if (containsLineEnding(child)) return null;
    lines[lines.length - 1]!.push(child);
  }
  return lines;
}

function definitionBody(line: Line): Line | null {
  const first = line[0];
  if (!first || first.type !== 'text') return null;
  const m = /^:[ \t]+/.exec(first.value);
  if (!m) return null;
  const rest = first.value.slice(m[0].length);
  const body = rest === '' ? line.slice(1) : [{ ...first, value: rest } as Text, ...line.slice(1)];
  return body.length > 0 ? body : null;
}

function toDefinitionList(paragraph: Paragraph): RootContent | null {
  const lines = splitLines(paragraph.children);
  if (!lines || lines.length < 2) return null;
  const items: RootContent[] = [];
  let expectTermFirst = true;
  let lastWasDefinition = false;
  for (const line of lines) {
    if (line.length === 0) return null;
    const body = definitionBody(line);
    if (body) {
      if (expectTermFirst) return null;
      items.push({ type: 'cardDefinition', children: body, data: { hName: 'dd' } } as never);
      lastWasDefinition = true;
      continue;
    }
    const first = line[0]!;
    if (first.type === 'text' && /^\s/.test(first.value)) return null;
    items.push({ type: 'cardDefinitionTerm', children: line, data: { hName: 'dt' } } as never);
    expectTermFirst = false;
    lastWasDefinition = false;
  }
  if (!lastWasDefinition) return null;
  return { type: 'cardDefinitionList', children: items, data: { hName: 'dl' }, position: paragraph.position } as never;
}

function walk(parent: { children: RootContent[] }): void {
  parent.children = parent.children.map((child) => {
    if (child.type === 'paragraph') return toDefinitionList(child) ?? child;
    if ('children' in child && child.type !== 'heading') walk(child as { children: RootContent[] });
    return child;
  });
}

export function applyDefinitionLists(tree: Root): void {
  walk(tree);
}
