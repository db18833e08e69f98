// The mdast nodes of the card's own syntax and how they become hast elements.
import type { Extension as FromMarkdownExtension } from 'mdast-util-from-markdown';
import type { Data, Node, Parent, PhrasingContent } from 'mdast';

export const INLINE_VALUE_TAG = 'mk-inline-value';
export const ASSET_MARKER_TAG = 'mk-asset';

export interface CardMarkNode extends Parent {
  type: 'cardHighlight' | 'cardSubscript' | 'cardSuperscript' | 'cardHtmlPair';
  children: PhrasingContent[];
  data: Data & { hName: string };
}

export interface CardInlineValueNode extends Node {
  type: 'cardInlineValue';
  value: string;
  target: string;
  data: Data & { hName: string; hProperties: Record<string, string>; hChildren: Array<{ type: 'text'; value: string }> };
}

const TAGS = { cardHighlight: 'mark', cardSubscript: 'sub', cardSuperscript: 'sup' } as const;

export function cardMarkdownFromMarkdown(): FromMarkdownExtension {
  const enter: FromMarkdownExtension['enter'] = {};
  const exit: FromMarkdownExtension['exit'] = {};
  for (const [type, tag] of Object.entries(TAGS)) {
    enter[type] = function (token) {
      this.enter({ type, children: [], data: { hName: tag } } as unknown as CardMarkNode as never, token);
    };
    exit[type] = function (token) {
      this.exit(token);
    };
  }
  enter.cardInlineValue = function (token) {
    const raw = this.sliceSerialize(token);
    const target = raw.slice(2, -2).trim();
    const node: CardInlineValueNode = {
      type: 'cardInlineValue',
      value: raw,
      target,
      data: {
        hName: INLINE_VALUE_TAG,
        hProperties: { dataTarget: target },
        hChildren: [{ type: 'text', value: raw }],
      },
    };
    this.enter(node as never, token);
  };
  exit.cardInlineValue = function (token) {
    this.exit(token);
  };
  return { canContainEols: Object.keys(TAGS), enter, exit };
}
