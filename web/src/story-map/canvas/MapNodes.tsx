// The drawn nodes: cards with their story shape and frames (boards, columns, groups) that can be
// resized by their edges.
import { NodeResizer, useStore, type NodeProps, type Node } from '@xyflow/react';
import { memo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CARD_HEADER, MIN_FRAME } from '../arrange/geometry';
import type { MapNodeData } from './mapNodes';
import { useNodeActions } from './nodeActions';
import { clipPathOf, cornerRadius, shapeOf } from './shapes';
import { blurState, metadataLine, questionAndAnswer } from './cardDisplay';
import { MapPorts } from './MapPorts';
import { NodeBody } from './NodeBody';
import { MetadataLineView } from './MetadataLineView';
import { useBodyTurn } from './bodyTurns';
import { SignpostIcon } from '../../icons';

export const COMPACT_ZOOM = 0.22;

const compactSelector = (s: { transform: [number, number, number] }) => s.transform[2] < COMPACT_ZOOM;

function excerpt(text: string): string {
  const lines = text.split('\n');
  const first = lines.findIndex((l) => l.trim() !== '');
  return lines.slice(first + 1).join('\n').trim().slice(0, 600);
}

/** Where the linear view's story path passes this card, and whether the path may go on to it. */
function PathMarks({ steps, badge, next }: { steps: string | null; badge: string | null; next: boolean }) {
  const { t } = useTranslation();
  const label = steps ? t('storyTools.connect.pathBadge', { positions: steps }) : null;
  const nextLabel = t('storyTools.connect.possibleNext');
  return (
    <div className="story-map-path-marks">
      {label ? (
        <span className="story-map-path-badge" data-path-steps={steps} title={label}>
          <span aria-hidden="true">{badge}</span>
          <span className="visually-hidden">{label}</span>
        </span>
      ) : null}
      {next ? (
        <span className="story-map-path-next" data-path-next="" role="img" aria-label={nextLabel} title={nextLabel}>
          <SignpostIcon size={12} aria-hidden="true" />
        </span>
      ) : null}
    </div>
  );
}

type DrawnProps = Pick<NodeProps<Node<MapNodeData>>, 'id' | 'data' | 'selected' | 'width' | 'height'>;

// React Flow hands its node components the node's place and drag state too, which change on every
// frame of a drag; what is drawn depends on none of them.
export function CardNode({ id, data, selected, width, height }: NodeProps<Node<MapNodeData>>) {
  return <DrawnCard id={id} data={data} selected={selected} width={width} height={height} />;
}

export function FrameNode({ id, data, selected, width, height }: NodeProps<Node<MapNodeData>>) {
  return <DrawnFrame id={id} data={data} selected={selected} width={width} height={height} />;
}

const DrawnCard = memo(function DrawnCard({ id, data, selected, width, height }: DrawnProps) {
  const { t } = useTranslation();
  const actions = useNodeActions();
  const w = width ?? data.node.width;
  const h = height ?? data.node.height;
  const shape = shapeOf(data.storyType);
  const clip = clipPathOf(shape, w, h);
  const header = data.node.headerMode !== 'hidden';
  const [revealed, setRevealed] = useState(false);
  const item = data.item;
  const blur = item ? blurState(item, !!selected, revealed) : { title: false, body: 'none' as const };
  return (
    <>
      <div
        className="story-map-card"
        data-map-card={id}
        data-pending={data.pending ? 'true' : undefined}
        data-selected={selected ? 'true' : undefined}
        data-shape={shape}
        style={{ width: w, height: h, clipPath: clip ?? undefined, borderRadius: shape === 'rounded' ? cornerRadius(w, h) : undefined }}
        onDoubleClick={(event) => {
          event.stopPropagation();
          actions.openEditor(id);
        }}
      >
        {header ? (
          <div className="story-map-card-header" style={{ height: CARD_HEADER }}>
            {data.node.headerMode === 'title-hidden' ? null : (
              <span className="story-map-card-title" data-blurred={blur.title ? 'true' : undefined}>
                {data.title}
              </span>
            )}
          </div>
        ) : null}
        <CardBodySlot item={item} collapsed={!!data.node.collapsed} selected={!!selected} blur={blur.body} revealed={revealed} onRevealed={setRevealed} />
      </div>
      {data.pathBadge || data.possibleNext ? <PathMarks steps={data.pathSteps} badge={data.pathBadge} next={data.possibleNext} /> : null}
      <MapPorts width={w} height={h} collapsed={!!data.node.collapsed} storyType={data.storyType} options={data.options} connectable={actions.connectable} />
    </>
  );
});

interface CardBodySlotProps {
  item: MapNodeData['item'];
  collapsed: boolean;
  selected: boolean;
  blur: ReturnType<typeof blurState>['body'];
  revealed: boolean;
  onRevealed(revealed: boolean): void;
}

// The body follows the zoom by itself, so crossing the compact threshold draws only the bodies
// again, each in its turn, not every card in view at once.
const CardBodySlot = memo(function CardBodySlot({ item, collapsed, selected, blur, revealed, onRevealed }: CardBodySlotProps) {
  const { t } = useTranslation();
  const compact = useStore(compactSelector);
  const shown = useBodyTurn(!compact && !collapsed);
  const actions = useNodeActions();
  if (!shown) return null;
  const meta = item ? metadataLine(item, actions.display) : null;
  const body = excerpt(item?.text ?? '');
  const parts = blur === 'answer' ? questionAndAnswer(body) : null;
  return (
    <div className="story-map-card-body">
      {meta ? <MetadataLineView meta={meta} /> : null}
      {parts ? (
        <>
          <div>{parts.question}</div>
          <div data-blurred="true">{parts.answer}</div>
          {selected && parts.answer ? (
            <button type="button" className="tm-button nodrag" onClick={() => onRevealed(true)}>
              {t('storyMap.canvas.revealAnswer')}
            </button>
          ) : null}
        </>
      ) : (
        item ? <NodeBody item={item} text={body} overrides={actions.display} blurred={blur === 'all'} /> : null
      )}
      {revealed && item?.blur === 'leitner' && selected ? (
        <button type="button" className="tm-button nodrag" onClick={() => onRevealed(false)}>
          {t('storyMap.canvas.hideAnswer')}
        </button>
      ) : null}
    </div>
  );
});

const DrawnFrame = memo(function DrawnFrame({ id, data, selected }: DrawnProps) {
  const { t } = useTranslation();
  const actions = useNodeActions();
  const resizable = data.kind !== 'group' && !data.node.collapsed;
  return (
    <div className={`story-map-frame story-map-frame-${data.kind}`} data-map-frame={id} data-kind={data.kind} data-pending={data.pending ? 'true' : undefined}>
      {resizable ? (
        <NodeResizer
          isVisible={selected}
          minWidth={MIN_FRAME.width}
          minHeight={MIN_FRAME.height}
          onResizeStart={() => actions.resizeStart(id)}
          onResizeEnd={(_event, box) => actions.resizeEnd(id, box)}
        />
      ) : null}
      <div className="story-map-frame-header">
        <button
          type="button"
          className="story-map-collapse nodrag"
          aria-label={`${data.node.collapsed ? t('storyMap.canvas.expand') : t('storyMap.canvas.collapse')} ${data.title}`}
          onClick={() => actions.toggleCollapse(id)}
        >
          {data.node.collapsed ? '▸' : '▾'}
        </button>
        <span className="story-map-frame-title">{data.title}</span>
      </div>
    </div>
  );
});

export const NODE_TYPES = { mapCard: CardNode, mapFrame: FrameNode };
