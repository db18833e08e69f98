// The card text's syntax tree for the direct path: one shared parser per set of extensions a text
// needs, made once, then the card syntax's tree steps.
import type { Nodes, Root } from 'mdast';
import { fromMarkdown, type Extension as FromMarkdownExtension } from 'mdast-util-from-markdown';
import { gfmAutolinkLiteralFromMarkdown } from 'mdast-util-gfm-autolink-literal';
import { gfmFootnoteFromMarkdown } from 'mdast-util-gfm-footnote';
import { gfmStrikethroughFromMarkdown } from 'mdast-util-gfm-strikethrough';
import { gfmTableFromMarkdown } from 'mdast-util-gfm-table';
import { gfmTaskListItemFromMarkdown } from 'mdast-util-gfm-task-list-item';
import { mathFromMarkdown } from 'mdast-util-math';
import { gfmAutolinkLiteral } from 'micromark-extension-gfm-autolink-literal';
import { gfmFootnote } from 'micromark-extension-gfm-footnote';
import { gfmStrikethrough } from 'micromark-extension-gfm-strikethrough';
import { gfmTable } from 'micromark-extension-gfm-table';
import { gfmTaskListItem } from 'micromark-extension-gfm-task-list-item';
import { math } from 'micromark-extension-math';
import { combineExtensions } from 'micromark-util-combine-extensions';
import type { Extension } from 'micromark-util-types';
import { cardSyntaxExtensions, cardSyntaxTransform } from './remarkCardSyntax';

// Each GFM extension, with what a text needs to hold for it to match anything: an extension
// that cannot match costs the parse a look at every line or character all the same. They stay
// in the order the GFM preset gives them, so shared starting characters are tried alike.
interface Feature {
  syntax?: () => Extension;
  fromMarkdown?: () => FromMarkdownExtension;
  mayMatch: (text: string) => boolean;
}

// A table needs a delimiter row: hyphens, colons, pipes and blanks only, behind any quote or
// list markers.
const DELIMITER_ROW = /^[ \t>*+\-.)0-9|:]*-[ \t>*+\-.)0-9|:\r]*$/m;

// The literal autolink syntax tries an email address at every word, and a web address only at
// words starting with h or w; each kind is kept apart so a text is scanned only for the kinds
// it can hold. Split from one syntax, the hooks keep the order they had in it.
type AutolinkKind = 'emailAutolink' | 'protocolAutolink' | 'wwwAutolink';

function autolinkLiteral(kinds: readonly AutolinkKind[]): Extension {
  const text: NonNullable<Extension['text']> = {};
  for (const [code, hooks] of Object.entries(gfmAutolinkLiteral().text ?? {})) {
    const kept = [hooks ?? []].flat().filter((hook) => kinds.includes(hook.name as AutolinkKind));
    if (kept.length > 0) text[Number(code)] = kept;
  }
  return { text };
}

const MAY_HOLD_EMAIL = (t: string) => t.includes('@');
const MAY_HOLD_WEB_ADDRESS = (t: string) => /www\.|https?:\/\//i.test(t);

// The step that finds addresses the syntax left in the tree's text walks the tree once for each
// kind; it runs only when some text holds what an address starts with (a link's target is no
// text, so the URL of an ordinary link does not count).
const { transforms, ...autolinkHandlers } = gfmAutolinkLiteralFromMarkdown();
const autolinkSteps = transforms ?? [];
const ADDRESS_START = /@|www\.|https?:\/\//i;

function holdsAddressStart(node: Nodes): boolean {
  if (node.type === 'text') return ADDRESS_START.test(node.value);
  return 'children' in node && node.children.some(holdsAddressStart);
}

// The tree handlers of both kinds; a character reference may spell an address in the tree's text.
const AUTOLINK_TREE: Feature = {
  fromMarkdown: () => autolinkHandlers,
  mayMatch: (t) => MAY_HOLD_EMAIL(t) || MAY_HOLD_WEB_ADDRESS(t) || t.includes('&'),
};

const FEATURES: readonly Feature[] = [
  AUTOLINK_TREE,
  { syntax: () => autolinkLiteral(['emailAutolink']), mayMatch: MAY_HOLD_EMAIL },
  { syntax: () => autolinkLiteral(['protocolAutolink', 'wwwAutolink']), mayMatch: MAY_HOLD_WEB_ADDRESS },
  { syntax: gfmFootnote, fromMarkdown: gfmFootnoteFromMarkdown, mayMatch: (t) => t.includes('[^') },
  { syntax: () => gfmStrikethrough({ singleTilde: false }), fromMarkdown: gfmStrikethroughFromMarkdown, mayMatch: (t) => t.includes('~~') },
  { syntax: gfmTable, fromMarkdown: gfmTableFromMarkdown, mayMatch: (t) => t.includes('|') && DELIMITER_ROW.test(t) },
  { syntax: gfmTaskListItem, fromMarkdown: gfmTaskListItemFromMarkdown, mayMatch: (t) => /\[[\s xX]\]/.test(t) },
  { syntax: () => math(), fromMarkdown: mathFromMarkdown, mayMatch: (t) => t.includes('$') },
];

interface ParseOptions {
  extensions: Extension[];
  mdastExtensions: FromMarkdownExtension[];
  findsAddresses: boolean;
}


// Made once per set of features a text needs; the extensions are combined up front so that
// a parse does not combine them again.
const parsers = new Map<number, ParseOptions>();

function parseOptionsFor(source: string): ParseOptions {
  let key = 0;
  FEATURES.forEach((feature, i) => {
    if (feature.mayMatch(source)) key |= 1 << i;
  });
  let options = parsers.get(key);
  if (!options) {
    const used = FEATURES.filter((_, i) => key & (1 << i));
    const card = cardSyntaxExtensions();
    options = {
      extensions: [combineExtensions([...used.flatMap((f) => f.syntax?.() ?? []), ...card.micromark])],
      mdastExtensions: [...used.flatMap((f) => f.fromMarkdown?.() ?? []), ...card.fromMarkdown],
      findsAddresses: used.includes(AUTOLINK_TREE),
    };
    parsers.set(key, options);
  }
  return options;
}

/** The card text's syntax tree, as the card pipeline's parser and its tree steps make it. */
export function parseCardMarkdown(source: string): Root {
  const options = parseOptionsFor(source);
  let tree = fromMarkdown(source, options);
  if (options.findsAddresses && holdsAddressStart(tree)) for (const step of autolinkSteps) tree = (step(tree) as Root | undefined) ?? tree;
  cardSyntaxTransform(tree, source);
  return tree;
}
