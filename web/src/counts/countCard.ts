// A card's counts under its syntax: story cues counted as read, and, when the document asks for
// it, the instances it embeds counted where they appear.
import { flattenInstances } from '../card-content/flatten';
import type { InstanceResolution } from '../card-content/types';
import { resolveReference } from '../cross-file/resolve';
import { parseCardSyntaxName } from '../document/cardSyntaxName';
import { resolveCardSyntax, type Board, type Card, type CardSyntax, type Column, type StoryCueDefinition } from '../document';
import { countingText, cueTypesInForce, scanStoryCues, type CueDefinitions } from '../story-cues';
import { countText, type Counts } from './countText';

export interface CountOptions {
  /** The document's card syntax as stored; unknown names count as Markdown. */
  cardSyntax?: unknown;
  includeInstances?: boolean;
  /** All boards of the document, where instances are looked up. */
  boards?: readonly Board[];
  documentPath?: string | null;
  /** The document's own cue types; the built-in ones always count. */
  storyCues?: Readonly<Record<string, StoryCueDefinition>> | null;
  filter?: string;
  filterMode?: 'text' | 'tags';
}

const INSTANCE_HINT = /\{\{[^{}\n]*\}\}|!\[[^\]]*\]\([^)]*#[^)]*\)/;

export function holdsInstanceReference(text: string): boolean {
  return INSTANCE_HINT.test(text);
}

export function documentCardSyntax(value: unknown): CardSyntax {
  return parseCardSyntaxName(value) ?? 'markdown';
}

const cueDefinitionsFor = new WeakMap<object, CueDefinitions>();
const BUILT_IN = cueTypesInForce(null);

function cueDefinitions(options: CountOptions): CueDefinitions {
  const own = options.storyCues;
  if (!own) return BUILT_IN;
  let found = cueDefinitionsFor.get(own);
  if (!found) cueDefinitionsFor.set(own, (found = cueTypesInForce(own)));
  return found;
}

/** A Markdown text with its instances replaced by their texts; references elsewhere give nothing. */
export function expandInstances(text: string, options: CountOptions): string {
  const ctx = { boards: options.boards ?? [], documentPath: options.documentPath || null, loader: null };
  return flattenInstances(text, {
    resolveInstance(target, mode): InstanceResolution {
      const found = resolveReference(target, mode, ctx);
      if (found.kind === 'missing' || found.kind === 'inline') return { status: 'missing', reason: 'source-not-found' };
      // Only this document's cards are expanded: an instance from another file counts nothing.
      if (found.source.documentPath !== (options.documentPath ?? '')) return { status: 'missing', reason: 'cross-file-unsupported' };
      return { status: 'found', content: found.content, sourceId: found.source.card.id, sourceTitle: '', sourceSyntax: 'markdown' };
    },
    resolveInlineValue(target) {
      const found = resolveReference(target, 'inline', ctx);
      if (found.kind !== 'inline' || found.value === null) return { status: 'missing' };
      return { status: 'found', value: found.value };
    },
  });
}

/** The text of a card with its syntax and instance expansion, before preparation. */
export function countableText(text: string, syntax: CardSyntax, options: CountOptions): string {
  if (syntax !== 'markdown') return text;
  const expanded = options.includeInstances && holdsInstanceReference(text) ? expandInstances(text, options) : text;
  const scan = scanStoryCues(expanded, cueDefinitions(options), { syntax: 'markdown', headings: false });
  return countingText(expanded, scan);
}

export function countCard(card: Pick<Card, 'text' | 'syntax'>, column: Pick<Column, 'name'>, board: Pick<Board, 'settings'>, options: CountOptions): Counts {
  const syntax = resolveCardSyntax(card, column, board, { cardSyntax: documentCardSyntax(options.cardSyntax) });
  return countText(countableText(card.text, syntax, options), syntax);
}
