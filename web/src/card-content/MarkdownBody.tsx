// One run of card Markdown through the card pipeline, with the card's own link, image and
// inline-value components.
import { createContext, useContext, useEffect, useMemo, useRef, useState } from 'react';
import Markdown, { type Components, type Options as MarkdownOptions } from 'react-markdown';
import { nextRenderId, useCardOptions } from './cardContext';
import { Fold, FoldScopeContext, FoldSummary } from './cues/Fold';
import { FOLD_SUMMARY_TAG, FOLD_TAG, remarkStoryCues } from './cues/remarkStoryCues';
import { EmbedView } from './embeds/EmbedView';
import { useFoldStore } from './FoldStoreProvider';
import type { EmbedSegment } from './segments';
import type { Pluggable } from 'unified';
import { InlineValue } from './InlineValue';
import { MarkdownImage } from './MarkdownImage';
import { ASSET_MARKER_TAG, INLINE_VALUE_TAG } from './markdown/cardMarkdownNodes';
import { renderDirectMarkdown, type DirectComponents } from './markdown/directMarkdown';
import { cardMarkdownOptions, footnoteIdPrefix, type PipelineOptions } from './markdown/pipeline';
import { cachedRender } from './markdown/renderedCache';
import type { CardElementOptions } from './markdown/rehypeCardElements';
import type { CueRendering } from './types';
import { timed } from '../timing/userTiming';
import { useKatexStyles } from './useKatexStyles';

function CardAnchor({ node: _node, href, children, ...rest }: React.ComponentProps<'a'> & { node?: unknown }) {
  // A link whose URL was filtered out is its text and nothing more.
  if (href === undefined) return <span className="kanban-md-link-removed">{children}</span>;
  return <a {...rest} href={href} target={undefined} draggable={false}>{children}</a>;
}

/** The embeds of a card parsed as a whole, by the index its asset markers carry. */
const EmbedsContext = createContext<readonly EmbedSegment[]>([]);
const NO_EMBEDS: readonly EmbedSegment[] = [];

function AssetMarker(props: { 'data-index'?: string }) {
  const segment = useContext(EmbedsContext)[Number(props['data-index'])];
  return segment ? <span className="kanban-asset-slot"><EmbedView segment={segment} /></span> : null;
}

const COMPONENTS = {
  a: CardAnchor,
  img: MarkdownImage,
  input: (props: { type?: string; checked?: boolean }) => (
    <input type="checkbox" checked={props.checked ?? false} disabled readOnly />
  ),
  [INLINE_VALUE_TAG]: InlineValue,
  [ASSET_MARKER_TAG]: AssetMarker,
  [FOLD_TAG]: Fold,
  [FOLD_SUMMARY_TAG]: FoldSummary,
} as unknown as Components;

/**
 * The card text drawn directly where that path covers it, else the general way. Both run here, at
 * once, so the parse is done (and timed) in one place. Without source offsets the same text always
 * draws the same and is kept; footnote ids are made for one card, so a text with footnotes is not.
 */
function cardBody(text: string, elements: CardElementOptions, pipeline: PipelineOptions): React.ReactNode {
  // The general pipeline is set up only for the texts the direct path leaves to it.
  const draw = () =>
    renderDirectMarkdown(text, elements, COMPONENTS as DirectComponents, footnoteIdPrefix(pipeline.renderId)) ??
    Markdown({ ...cardMarkdownOptions(pipeline), components: COMPONENTS, children: text });
  if (elements.sourceOffset || text.includes('[^')) return draw();
  return cachedRender(`${elements.compact ? 'c' : 'n'}:${text}`, draw) ?? draw();
}

/**
 * Whether story cues could change how `text` draws: a marker line or placeholder, an embed in
 * it, or a heading while headings are folded as sections. Cards without any of them, most
 * cards of a board, take the direct path.
 */
export function cuesMayApply(text: string, cues: CueRendering, embeds: readonly EmbedSegment[]): boolean {
  if (embeds.length > 0 || /@[A-Z]/.test(text)) return true;
  return !!cues.headingOutline && (text.includes('#') || /\n[ \t]*(=+|-+)[ \t]*(\r?\n|$)/.test(text));
}

export interface MarkdownBodyProps {
  text: string;
  /** Where this text starts in the card text, for source offsets. */
  offset?: number;
  /** Maps offsets of the prepared text back to the card text. */
  mapOffset?: (offset: number, isEnd: boolean) => number;
  /** Story cues are on: the text is the whole card with its embeds marked. */
  embeds?: readonly EmbedSegment[];
  foldScope?: string;
}

export function MarkdownBody({ text, offset = 0, mapOffset, embeds, foldScope = '' }: MarkdownBodyProps) {
  const options = useCardOptions();
  const store = useFoldStore();
  const [renderId] = useState(nextRenderId);
  const foldKeys = useRef<string[] | null>(null);
  useKatexStyles(text);
  const cues = embeds && options.cues && cuesMayApply(text, options.cues, embeds) ? options.cues : null;
  // Without anything for the cues to change, no folds are left in the card.
  if (embeds && !cues) foldKeys.current = [];
  const config = useMemo(() => {
    const base = options.sourceOffset ?? 0;
    const sourceOffset = options.trackSource
      ? (at: number, isEnd: boolean) => base + (mapOffset ? mapOffset(offset + at, isEnd) : offset + at)
      : undefined;
    const pipeline: PipelineOptions = { compact: options.compact, renderId, sourceOffset };
    const elements = { compact: options.compact ?? false, sourceOffset };
    if (!cues) return { direct: true, pipeline, elements } as const;
    const general = cardMarkdownOptions(pipeline);
    const onFoldKeys = (keys: string[]) => void (foldKeys.current = keys);
    const cuePlugin: Pluggable = [remarkStoryCues, { cues, onFoldKeys }];
    const withCues: Omit<MarkdownOptions, 'children'> = { ...general, remarkPlugins: [...(general.remarkPlugins ?? []), cuePlugin] };
    return { direct: false, pipeline: withCues } as const;
  }, [options.compact, options.trackSource, options.sourceOffset, renderId, offset, mapOffset, cues]);
  // Folds the card no longer has are forgotten once it has rendered.
  useEffect(() => {
    if (foldKeys.current && foldScope) store.retainKeys(foldScope, foldKeys.current);
  });
  // Parsing is the costly part of a card: a card drawn again with the same text and pipeline
  // keeps its parsed tree (what it reads from context still updates).
  const body = useMemo(
    () =>
      timed('markdown', () =>
        config.direct ? cardBody(text, config.elements, config.pipeline) : Markdown({ ...config.pipeline, components: COMPONENTS, children: text }),
      ),
    [config, text],
  );
  return (
    <EmbedsContext.Provider value={embeds ?? NO_EMBEDS}>
      <FoldScopeContext.Provider value={foldScope}>{body}</FoldScopeContext.Provider>
    </EmbedsContext.Provider>
  );
}
