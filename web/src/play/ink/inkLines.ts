// One line the ink runtime hands back, read through its "vn:" tags. Node tags split a line
// into segments: a beat that wrote no text of its own still gets a segment, so a beat that
// must halt (it carries a comment) is not swallowed by the line that follows it.
import type { ContentBlock } from '../../story/playDocument';
import type { Directive } from '../../story/playTags';
import { parseVnTag, vnTagToDirective } from '../../story-export/vnTags';

export interface InkSegment {
  nodeId: string | null;
  directives: Directive[];
  block: ContentBlock | null;
}

interface Building {
  nodeId: string | null;
  directives: Directive[];
  say: string | null;
}

export function segmentsOfLine(text: string, tags: readonly string[]): InkSegment[] {
  const parts: Building[] = [{ nodeId: null, directives: [], say: null }];
  for (const tag of tags) {
    const parsed = parseVnTag(tag);
    if (!parsed) continue;
    const current = parts[parts.length - 1]!;
    if (parsed.command === 'node') {
      const id = parsed.args[0];
      if (!id) continue;
      if (current.nodeId === null && current.directives.length === 0 && current.say === null) current.nodeId = id;
      else parts.push({ nodeId: id, directives: [], say: null });
      continue;
    }
    if (parsed.command === 'say') {
      if (parsed.args[0]) current.say = parsed.args[0];
      continue;
    }
    const directive = vnTagToDirective(parsed);
    if (directive) current.directives.push(directive);
  }
  const line = text.replace(/\r?\n$/, '');
  const last = parts[parts.length - 1]!;
  return parts.map((part) => {
    let block: ContentBlock | null = null;
    if (part === last && line.trim() !== '') {
      block = last.say !== null ? { type: 'say', character: last.say, text: line } : { type: 'narration', text: line };
    }
    return { nodeId: part.nodeId, directives: part.directives, block };
  });
}
