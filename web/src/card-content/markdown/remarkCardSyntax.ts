// The remark plugin for the card's own syntax: inline marks and inline values in the parser,
// then `<mark>`/`<u>` pairs, definition lists and heading ids on the tree.
import type { Root } from 'mdast';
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

export function remarkCardSyntax(this: Processor) {
  const data = this.data() as ProcessorData;
  (data.micromarkExtensions ??= []).push(cardInlineValueSyntax(), cardMarksSyntax());
  (data.fromMarkdownExtensions ??= []).push(cardMarkdownFromMarkdown());
  return (tree: Root) => {
    pairInlineHtmlMarks(tree);
    applyDefinitionLists(tree);
    applyHeadingIds(tree);
  };
}
