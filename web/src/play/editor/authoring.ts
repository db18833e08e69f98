// What the play editor needs of each node: the card's raw source, a title, and where each line
// of the beat stands in the text, plus the translation being played when there is one.
import { findCardComments } from '../../document/cardComments';
import type { Card } from '../../document/model';
import type { ContentBlock, PlayNode } from '../../story/playDocument';
import { choiceTranslationId, TranslationOverlay } from '../../story/translation';
import { cardRawSource } from './cardSource';

export interface TextRange {
  start: number;
  end: number;
}

export interface TranslationAuthoring {
  language: string;
  text: string;
  contentRanges: (TextRange | null)[];
  choices: { key: string; source: string; text: string }[];
}

export interface NodeAuthoring {
  source: string;
  title: string;
  contentRanges: (TextRange | null)[];
  translation?: TranslationAuthoring;
}

export type AuthoredNode = PlayNode & { authoring?: NodeAuthoring };

function blockNeedle(block: ContentBlock): string {
  switch (block.type) {
    case 'say':
    case 'narration':
      return block.text;
    case 'code':
      return block.code;
    case 'image':
      return `![[${block.filename}`;
  }
}

/** The text with the given spans cut out, and a map from offsets of the cut text back to the text. */
function cut(text: string, spans: TextRange[]): { text: string; back: (at: number) => number } {
  const sorted = [...spans].filter((s) => s.end > s.start).sort((a, b) => a.start - b.start);
  const kept: { from: number; to: number; at: number }[] = [];
  let out = '';
  let at = 0;
  for (const span of sorted) {
    if (span.start > at) {
      kept.push({ from: out.length, to: out.length + span.start - at, at });
      out += text.slice(at, span.start);
    }
    at = Math.max(at, span.end);
  }
  if (at < text.length) {
    kept.push({ from: out.length, to: out.length + text.length - at, at });
    out += text.slice(at);
  }
  return {
    text: out,
    back: (offset) => {
      const piece = kept.find((k) => offset >= k.from && offset <= k.to);
      return piece ? piece.at + (offset - piece.from) : offset;
    },
  };
}

function onlyOnce(haystack: string, needle: string): number {
  if (needle === '') return -1;
  const first = haystack.indexOf(needle);
  if (first === -1 || haystack.indexOf(needle, first + 1) !== -1) return -1;
  return first;
}

/**
 * Where each block's text stands in `text`: found only when it occurs exactly once once comments
 * (and, for Markdown, story-cue markers and outline headings) are cut out.
 */
export function contentRanges(node: PlayNode, text: string, markdown: boolean, offset = 0): (TextRange | null)[] {
  const spans: TextRange[] = findCardComments(text).map((c) => ({ start: c.start, end: c.end }));
  if (markdown) {
    for (const a of node.storyAnnotations ?? []) {
      if (a.kind === 'heading' ? node.headingOutline?.enabled : !a.inline) spans.push({ start: a.start, end: a.end });
    }
  }
  const view = cut(text, spans);
  return node.content.map((block) => {
    const needle = blockNeedle(block);
    const found = onlyOnce(view.text, needle);
    if (found === -1) return null;
    return { start: offset + view.back(found), end: offset + view.back(found + needle.length) };
  });
}

function firstLine(text: string): string | null {
  return text.split('\n').map((l) => l.trim()).find((l) => l !== '') ?? null;
}

export function buildNodeAuthoring(
  node: PlayNode,
  card: Card,
  options: { namespace: string; translation?: { language: string; overlay: TranslationOverlay; sourceNode?: PlayNode } },
): NodeAuthoring {
  const source = cardRawSource(card, options.namespace);
  const markdown = (card.syntax ?? 'markdown') === 'markdown';
  // The card text heads the source unless its tokens had to go first.
  const textAt = Math.max(0, source.indexOf(card.text.trimEnd()));
  const authoring: NodeAuthoring = {
    source,
    title: node.label || firstLine(card.text) || node.id,
    contentRanges: contentRanges(node, card.text, markdown, textAt),
  };
  const t = options.translation;
  if (t) {
    const translated = t.overlay.cardText(card);
    if (translated !== card.text) {
      const captions = (t.sourceNode ?? node).choices;
      authoring.translation = {
        language: t.language,
        text: translated,
        contentRanges: contentRanges(node, translated, markdown),
        choices: node.choices.flatMap((choice, i) => {
          if (choice.kind !== 'menu') return [];
          const key = choiceTranslationId({ key: choice.id, target: choice.target });
          const text = t.overlay.choiceText(card, key);
          return text === null ? [] : [{ key, source: captions[i]?.text ?? choice.text, text }];
        }),
      };
    }
  }
  return authoring;
}
