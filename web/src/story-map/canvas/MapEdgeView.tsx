// A story connection on the canvas: a curve from port to port and a label that compact (far out)
// views show only on selected edges. The hit band's width comes from a CSS variable set per zoom.
import { BaseEdge, EdgeLabelRenderer, getBezierPath, useStore, type Edge, type EdgeProps } from '@xyflow/react';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import type { MapEdge } from './edges';
import { COMPACT_ZOOM } from './MapNodes';
import { captionTooltip, shortCaption } from '../connections/edgeCaption';

export type MapEdgeData = {
  edge: MapEdge;
  /** The linear view's story path runs along this connection, or may go on along it next. */
  path?: 'step' | 'option';
};

const PATH_COLOUR = 'var(--tm-accent, #2f6fde)';

/** A wide band along an option the path may take next, telling what a click on it does. */
function OptionBand({ d, id }: { d: string; id: string }) {
  const { t } = useTranslation();
  return (
    <path d={d} className="story-map-edge-option" fill="none" stroke="transparent" strokeWidth={14} data-path-option-edge={id}>
      <title>{t('storyTools.connect.possibleNext')}</title>
    </path>
  );
}

const compactOf = (s: { transform: [number, number, number] }) => s.transform[2] < COMPACT_ZOOM;

export const MapEdgeView = memo(function MapEdgeView(props: EdgeProps<Edge<MapEdgeData>>) {
  const compact = useStore(compactOf);
  const edge = props.data?.edge;
  const onPath = props.data?.path;
  const [path, labelX, labelY] = getBezierPath(props);
  // Steps taken take the path's colour; the options ahead keep their own, drawn dashed.
  const colour = onPath === 'step' ? PATH_COLOUR : edge?.hue !== undefined ? `hsl(${edge.hue} 65% 45%)` : onPath ? PATH_COLOUR : undefined;
  const width = props.selected ? 3 : onPath ? 2.5 : 1.5;
  const dashes = onPath === 'option' ? '4 3' : edge?.kind === 'loop' ? '6 4' : undefined;
  const showLabel = !!edge?.label && (!compact || props.selected);
  return (
    <>
      <BaseEdge
        id={props.id}
        path={path}
        style={{ stroke: colour, strokeWidth: width, strokeDasharray: dashes }}
        className="story-map-edge"
      />
      {onPath === 'option' ? <OptionBand d={path} id={props.id} /> : null}
      {showLabel ? (
        <EdgeLabelRenderer>
          <div
            className="story-map-edge-label nodrag nopan"
            data-edge-label={props.id}
            data-selected={props.selected ? 'true' : undefined}
            title={captionTooltip(edge!.label, edge!.automaticLabel, edge!.customCaption)}
            style={{ transform: `translate(-50%, -50%) translate(${labelX}px, ${labelY}px)` }}
          >
            {shortCaption(edge!.label)}
          </div>
        </EdgeLabelRenderer>
      ) : null}
    </>
  );
});

export const EDGE_TYPES = { mapEdge: MapEdgeView };
