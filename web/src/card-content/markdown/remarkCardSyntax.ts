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

// What a text must hold for each step to find anything; a character reference may spell any of
// it in the tree's text.
const MAY_PAIR = /<\/?(?:mark|u)\s*>/i;
const MAY_DEFINE = /:[ \t]|&/;
const MAY_NAME_HEADING = /\{#|&/;

/** What the plugin does to a parsed tree; with the `source` it was parsed from, steps that cannot apply are skipped. */
export function cardSyntaxTransform(tree: Root, source?: string): void {
  if (source === undefined || MAY_PAIR.test(source)) pairInlineHtmlMarks(tree);
  if (source === undefined || MAY_DEFINE.test(source)) applyDefinitionLists(tree);
  if (source === undefined || MAY_NAME_HEADING.test(source)) applyHeadingIds(tree);
}

export function remarkCardSyntax(this: Processor) {
  const data = this.data() as ProcessorData;
  const extensions = cardSyntaxExtensions();
  (data.micromarkExtensions ??= []).push(...extensions.micromark);
  (data.fromMarkdownExtensions ??= []).push(...extensions.fromMarkdown);
  return (tree: Root) => cardSyntaxTransform(tree);
}
