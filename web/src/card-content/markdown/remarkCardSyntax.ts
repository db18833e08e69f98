// The remark plugin for the card's own syntax: inline marks and inline values in the parser,
// then `<mark>`/`<u>` pairs, definition lists and heading ids on the tree.
import type { Root } from 'mdast';
import type { Extension as FromMarkdownExtension } from 'mdast-util-from-markdown';
import type { Extension } from 'micromark-util-types';
import type { Processor } from 'unified';
import { cardMarkdownFromMarkdown } from './cardMarkdownNodes';
import { applyDefinitionLists } from './definitionList';
import { applyHeadingIds } from './headingId';
import { pairInlineHtmlMarks } from './htmlPairs';
import { cardMarksSyntax } from './inlineMarksSyntax';
import { cardInlineValueSyntax } from './inlineValueSyntax';

interface ProcessorData {
  micromarkExtensions?: unknown[];
  fromMarkdownExtensions?: unknown[];
}

/** The parser extensions of the card syntax, for a parser set up without unified. */
export function cardSyntaxExtensions(): { micromark: Extension[]; fromMarkdown: FromMarkdownExtension[] } {
  return { micromark: [cardInlineValueSyntax(), cardMarksSyntax()], fromMarkdown: [cardMarkdownFromMarkdown()] };
}

/** What the plugin does to a parsed tree. */
export function cardSyntaxTransform(tree: Root): void {
  pairInlineHtmlMarks(tree);
  applyDefinitionLists(tree);
  applyHeadingIds(tree);
}

export function remarkCardSyntax(this: Processor) {
  const data = this.data() as ProcessorData;
  const extensions = cardSyntaxExtensions();
  (data.micromarkExtensions ??= []).push(...extensions.micromark);
  (data.fromMarkdownExtensions ??= []).push(...extensions.fromMarkdown);
  return cardSyntaxTransform;
}
