// Comments as play mode reads them from a node: trimmed texts, empty meaning none, and line
// comments only under whole-number keys.
import type { ContentBlock, PlayDocument, PlayNode } from '../../story/playDocument';

export function normaliseComment(text: string | null | undefined): string | null {
  const trimmed = (text ?? '').trim();
  return trimmed === '' ? null : trimmed;
}

/** The node's line comments that count, by line index in ascending order. */
export function lineCommentsOf(node: PlayNode): [number, string][] {
  const out: [number, string][] = [];
  for (const [key, text] of Object.entries(node.lineComments ?? {})) {
    if (!/^(0|[1-9][0-9]*)$/.test(key) || typeof text !== 'string') continue;
    const value = normaliseComment(text);
    if (value !== null) out.push([Number(key), value]);
  }
  return out.sort((a, b) => a[0] - b[0]);
}

export function commentAt(node: PlayNode, lineIndex: number | null): string | null {
  if (lineIndex === null) return normaliseComment(node.comment);
  return lineCommentsOf(node).find(([index]) => index === lineIndex)?.[1] ?? null;
}

export function beatCommentCount(node: PlayNode): number {
  return lineCommentsOf(node).length + (normaliseComment(node.comment) !== null ? 1 : 0);
}

export function documentCommentCount(doc: PlayDocument): number {
  return doc.nodes.reduce((sum, node) => sum + beatCommentCount(node), 0);
}

/** A line as one row of text: its words, the first line of its code, or the image's file name. */
export function blockText(block: ContentBlock | undefined): string {
  if (!block) return '';
  switch (block.type) {
    case 'say':
    case 'narration':
      return block.text;
    case 'code':
      return block.code.split('\n')[0] ?? '';
    case 'image':
      return block.filename;
  }
}

/** The beat's title: its label, its first line's text, or its id. */
export function beatTitle(node: PlayNode): string {
  return node.label || blockText(node.content[0]) || node.id;
}
