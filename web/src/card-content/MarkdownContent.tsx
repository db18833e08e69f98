// A Markdown card: prepared, split into text and embeds, each rendered in text order, followed
// by the images its play-mode tags declare.
import { Fragment, useMemo } from 'react';
import { useCardOptions } from './cardContext';
import { EmbedView } from './embeds/EmbedView';
import { ImageEmbed } from './embeds/ImageEmbed';
import { flattenInstances, removeBlockIds } from './flatten';
import { MarkdownBody } from './MarkdownBody';
import { BoundedMarkdown } from './BoundedMarkdown';
import { withinMarkdownBudget } from './markdown/markdownBudget';
import { markEmbeds } from './cues/assetMarkers';
import { foldScope } from './foldStore';
import { segmentCardText } from './segments';
import { useCardContentServices } from './services';

export function MarkdownContent({ text }: { text: string }) {
  const options = useCardOptions();
  const services = useCardContentServices();
  const flatten = options.flattenInstances ?? false;
  const prepared = useMemo(() => {
    const source = flatten ? flattenInstances(text, services, options.cardId ? [options.cardId] : []) : text;
    return removeBlockIds(source);
  }, [text, flatten, services, options.cardId]);
  const segments = useMemo(() => segmentCardText(prepared.text), [prepared]);
  // Offsets are only meaningful when the text was not rewritten by flattening.
  const mapOffset = flatten ? undefined : prepared.toSource;

  const declared = useMemo(() => {
    if (options.showImages === false || !services.declaredMediaFiles) return [];
    const named = new Set(segments.flatMap((s) => (s.type === 'image' ? [s.filename] : [])));
    return services.declaredMediaFiles(options.tags ?? [], options.playNamespace ?? 'vn').filter((f) => !named.has(f));
  }, [segments, options.showImages, options.tags, options.playNamespace, services]);

  const marked = useMemo(() => {
    if (!options.cues) return null;
    const whole = markEmbeds(prepared.text, segments);
    // Text past the Markdown limits is shown in pieces, so it cannot be parsed as one.
    return withinMarkdownBudget(whole.text) ? whole : null;
  }, [options.cues, prepared, segments]);

  const declaredImages = declared.map((file) => (
    <ImageEmbed key={`declared-${file}`} filename={file} width={null} height={null} />
  ));
  if (marked && options.cues) {
    // With story cues the card is parsed once, so groups and sections can span its embeds.
    return (
      <>
        <MarkdownBody text={marked.text} mapOffset={mapOffset} embeds={marked.embeds}
          foldScope={foldScope(options.cues.foldScopePrefix, options.cardId ?? '')} />
        {declaredImages}
      </>
    );
  }
  return (
    <>
      {segments.map((segment, i) => (
        <Fragment key={`${segment.type}-${segment.offset}-${i}`}>
          {segment.type === 'text' ? (
            <BoundedMarkdown text={segment.value} offset={segment.offset} mapOffset={mapOffset} />
          ) : (
            <EmbedView segment={segment} />
          )}
        </Fragment>
      ))}
      {declaredImages}
    </>
  );
}

