// With story cues the card text is parsed once; embeds are replaced by markers of the same
// length (line breaks kept) so every other offset stays where it was.
import type { ContentSegment, EmbedSegment } from '../segments';

export const MARK_OPEN = '\uE000';
export const MARK_CLOSE = '\uE001';
export const MARK_FILL = '\uE002';

export interface MarkedText {
  text: string;
  embeds: EmbedSegment[];
}

export function markEmbeds(source: string, segments: readonly ContentSegment[]): MarkedText {
  const embeds: EmbedSegment[] = [];
  let text = '';
  segments.forEach((segment, i) => {
    const end = segments[i + 1]?.offset ?? source.length;
    const original = source.slice(segment.offset, end);
    if (segment.type === 'text') {
      text += original;
      return;
    }
    const head = `${MARK_OPEN}${embeds.length}${MARK_CLOSE}`;
    embeds.push(segment);
    // Markers never contain line breaks of their own; the original's are kept after them.
    const body = original.length > head.length ? original.slice(head.length).replace(/[^\n]/g, MARK_FILL) : '';
    text += head + body;
  });
  return { text, embeds };
}

export const MARKER_PATTERN = new RegExp(`${MARK_OPEN}(\\d+)${MARK_CLOSE}[${MARK_FILL}\\n]*`, 'g');
