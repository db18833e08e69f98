// How story cues and headings lifted out of cards reach an exported script: as comments,
// as narration, or not at all.
import type { ContentBlock, InlineCommentRecord, PlayDocument, PlayNode, StoryAnnotation } from '../story/playDocument';

export type CueExportMode = 'comments' | 'text' | 'omit';
export type HeadingExportMode = 'keep' | 'omit';

function headingModeOf(node: PlayNode, requested: HeadingExportMode | undefined): HeadingExportMode {
  if (requested) return requested;
  return node.headingOutline?.exportMode === 'omit' ? 'omit' : 'keep';
}

function blockWithInlineCues(block: ContentBlock, cues: StoryAnnotation[]): ContentBlock {
  if (block.type !== 'say' && block.type !== 'narration') return block;
  const placed = cues
    .filter((c) => c.inlineOffset !== undefined && c.inlineOffset >= 0 && c.inlineOffset <= block.text.length)
    .sort((a, b) => b.inlineOffset! - a.inlineOffset!);
  let text = block.text;
  for (const cue of placed) {
    const at = cue.inlineOffset!;
    // the block keeps the cue's words; they are written once, behind the marker
    const rest = text.slice(at).startsWith(cue.text) ? text.slice(at + cue.text.length) : text.slice(at);
    text = `${text.slice(0, at)}@${cue.type} ${cue.text}${rest}`;
  }
  return { ...block, text };
}

function exportNode(node: PlayNode, cueMode: CueExportMode, headingMode: HeadingExportMode): PlayNode {
  const annotations = node.storyAnnotations ?? [];
  const { storyAnnotations: _dropped, ...rest } = node;
  if (annotations.length === 0) return node;

  const insertedBefore = new Map<number, ContentBlock[]>();
  const insertedAt: { index: number; start: number }[] = [];
  const insert = (index: number, block: ContentBlock, start: number) => {
    const list = insertedBefore.get(index) ?? [];
    list.push(block);
    insertedBefore.set(index, list);
    insertedAt.push({ index: Math.min(index, node.content.length), start });
  };
  const extraComments: InlineCommentRecord[] = [];
  const inlineByBlock = new Map<number, StoryAnnotation[]>();

  for (const a of [...annotations].sort((x, y) => x.start - y.start)) {
    if (a.kind === 'heading') {
      if (headingMode === 'keep') insert(a.beforeContentIndex, { type: 'narration', text: a.text }, a.start);
      continue;
    }
    if (cueMode === 'comments') {
      extraComments.push({ kind: 'line', text: a.raw, start: a.start, end: a.end, line: 0, closed: true, beforeContentIndex: a.beforeContentIndex });
    } else if (cueMode === 'text') {
      if (a.inline) {
        const list = inlineByBlock.get(a.beforeContentIndex) ?? [];
        list.push(a);
        inlineByBlock.set(a.beforeContentIndex, list);
      } else {
        insert(a.beforeContentIndex, { type: 'narration', text: a.raw }, a.start);
      }
    }
  }

  const content: ContentBlock[] = [];
  for (let i = 0; i <= node.content.length; i++) {
    content.push(...(insertedBefore.get(i) ?? []));
    const block = node.content[i];
    if (block) content.push(blockWithInlineCues(block, inlineByBlock.get(i) ?? []));
  }
  for (const [index, blocks] of insertedBefore) if (index > node.content.length) content.push(...blocks);

  // a comment moves past every inserted block that came before it in the card
  const shiftOf = (c: InlineCommentRecord) => {
    const index = Math.min(c.beforeContentIndex, node.content.length);
    return insertedAt.filter((b) => b.index < index || (b.index === index && b.start < c.start)).length;
  };
  const comments = [...(node.inlineComments ?? []), ...extraComments]
    .sort((a, b) => a.start - b.start)
    .map((c) => ({ ...c, beforeContentIndex: c.beforeContentIndex + shiftOf(c) }));

  return { ...rest, content, ...(comments.length ? { inlineComments: comments } : {}) };
}

/** A copy of the document whose story annotations have become comments, narration or nothing. */
export function applyStoryCueExport(doc: PlayDocument, cueMode: CueExportMode, headingMode?: HeadingExportMode): PlayDocument {
  return { ...doc, nodes: doc.nodes.map((node) => exportNode(node, cueMode, headingModeOf(node, headingMode))) };
}

export function defaultCueMode(doc: PlayDocument): CueExportMode {
  const mode: string | undefined = doc.settings.storyCuePreferences?.exportMode;
  return mode === 'text' || mode === 'omit' ? mode : 'comments';
}
