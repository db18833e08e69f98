// The lines of a beat as the textbox shows them, with the story annotations that belong before,
// inside and after them.
import { Fragment, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CardContent } from '../../card-content';
import type { ContentBlock, PlayDocument, PlayNode, StoryAnnotation } from '../../story/playDocument';
import { interpolateVariables, type Variables } from '../../story/runtime';
import { Markup } from './markup';
import { assetRequest, type MediaPlace, type PlayMedia } from './playMedia';
import { useAssetUrl } from './useAssetUrl';

export const DEFAULT_CUE_COLOUR = '#597fbc';

export interface AnnotationFilter {
  cues: boolean;
  headings: boolean;
}

export function visibleAnnotations(node: PlayNode, filter: AnnotationFilter): StoryAnnotation[] {
  return (node.storyAnnotations ?? []).filter((a) => (a.kind === 'heading' ? filter.headings : filter.cues));
}

export function Annotation({ doc, annotation }: { doc: PlayDocument; annotation: StoryAnnotation }) {
  if (annotation.kind === 'heading') {
    const level = Math.min(Math.max(annotation.level ?? 1, 1), 6);
    // Headings may come from shared documents: they go through the card's sanitised Markdown.
    return (
      <div className="tm-play-heading" data-level={level}>
        <CardContent text={`${'#'.repeat(level)} ${annotation.text}`} options={{ syntax: 'markdown', showImages: false }} />
      </div>
    );
  }
  const definition = doc.settings.storyCues[annotation.type];
  const colour = definition?.color ?? DEFAULT_CUE_COLOUR;
  const label = definition?.label ?? annotation.type;
  return (
    <span className="tm-play-cue" data-cue-kind={annotation.kind} style={{ borderColor: colour, color: colour }}>
      {annotation.text ? `${label}: ${annotation.text}` : label}
    </span>
  );
}

function Words(props: { text: string; variables: Variables; doc: PlayDocument; inline: StoryAnnotation[] }) {
  const text = props.text;
  const cuts = props.inline
    .filter((a) => a.inlineOffset !== undefined && a.inlineOffset >= 0 && a.inlineOffset <= text.length)
    .sort((a, b) => a.inlineOffset! - b.inlineOffset!);
  const parts: ReactNode[] = [];
  let at = 0;
  cuts.forEach((cue, i) => {
    parts.push(<Markup key={`t${i}`} text={interpolateVariables(text.slice(at, cue.inlineOffset), props.variables)} />);
    parts.push(<Annotation key={`c${i}`} doc={props.doc} annotation={cue} />);
    at = cue.inlineOffset!;
  });
  parts.push(<Markup key="end" text={interpolateVariables(text.slice(at), props.variables)} />);
  return <>{parts}</>;
}

function ImageBlock(props: { block: Extract<ContentBlock, { type: 'image' }>; media: PlayMedia; place: MediaPlace }) {
  const { block } = props;
  const url = useAssetUrl(props.media, assetRequest(props.place, block.filename, block));
  if (!url) return null;
  return (
    <img
      className="tm-play-image"
      src={url}
      alt={block.filename}
      style={{ maxHeight: '8rem', ...(block.width ? { width: block.width } : {}), ...(block.height ? { height: block.height } : {}) }}
    />
  );
}

function CodeBlock(props: { block: Extract<ContentBlock, { type: 'code' }>; expanded: boolean; onToggle: (open: boolean) => void }) {
  const { t } = useTranslation();
  return (
    <div className="tm-play-code">
      <button type="button" className="tm-play-code-head" aria-expanded={props.expanded} onClick={(e) => {
        e.stopPropagation();
        props.onToggle(!props.expanded);
      }}>
        {`⟨/⟩ ${props.block.lang}`} <span className="tm-play-code-note">{t('playMode.player.exportOnly')}</span>
      </button>
      {props.expanded && <pre className="tm-play-code-body"><code>{props.block.code}</code></pre>}
    </div>
  );
}

export interface BlocksProps {
  doc: PlayDocument;
  node: PlayNode;
  /** The indices of the lines shown, in order. */
  shown: number[];
  /** Annotations of the empty beats passed on the way here, shown first. */
  leading: StoryAnnotation[];
  filter: AnnotationFilter;
  variables: Variables;
  /** The single speaker: their lines go without a name chip. */
  speaker: string | null;
  media: PlayMedia;
  place: MediaPlace;
  codeExpanded: boolean;
  onToggleCode: (open: boolean) => void;
}

export function PlayerBlocks(props: BlocksProps) {
  const { t } = useTranslation();
  const { doc, node, shown } = props;
  const total = node.content.length;
  const annotations = visibleAnnotations(node, props.filter);
  const before = (index: number) => annotations.filter((a) => !a.inline && a.beforeContentIndex === index);
  const inside = (index: number) => annotations.filter((a) => a.inline && a.beforeContentIndex === index);
  const trailing = annotations.filter((a) => a.beforeContentIndex >= total);
  const last = shown[shown.length - 1];
  const items: ReactNode[] = props.leading.map((a, i) => <Annotation key={`lead${i}`} doc={doc} annotation={a} />);
  if (total === 0) {
    annotations.forEach((a, i) => items.push(<Annotation key={`a${i}`} doc={doc} annotation={a} />));
  }
  for (const index of shown) {
    const block = node.content[index];
    if (!block) continue;
    before(index).forEach((a, i) => items.push(<Annotation key={`b${index}.${i}`} doc={doc} annotation={a} />));
    let body: ReactNode;
    switch (block.type) {
      case 'narration':
        body = <p className="tm-play-line"><Words text={block.text} variables={props.variables} doc={doc} inline={inside(index)} /></p>;
        break;
      case 'say': {
        const name = doc.characters[block.character]?.displayName ?? block.character;
        body = (
          <p className="tm-play-line tm-play-say" data-character={block.character}>
            {props.speaker === null && <span className="tm-play-chip">{name}</span>}
            <Words text={block.text} variables={props.variables} doc={doc} inline={inside(index)} />
          </p>
        );
        break;
      }
      case 'image':
        body = <ImageBlock block={block} media={props.media} place={props.place} />;
        break;
      case 'code':
        body = <CodeBlock block={block} expanded={props.codeExpanded} onToggle={props.onToggleCode} />;
        break;
    }
    items.push(<Fragment key={`l${index}`}>{body}</Fragment>);
  }
  if (total > 0 && last === total - 1) {
    trailing.forEach((a, i) => items.push(<Annotation key={`t${i}`} doc={doc} annotation={a} />));
  }
  if (total === 0 && items.length === 0) return <p className="tm-play-empty">{t('playMode.player.noContent')}</p>;
  return <>{items}</>;
}
