// A story connection on the canvas: a curve from port to port and a label that compact (far out)
// views show only on selected edges. The hit band's width comes from a CSS variable set per zoom.
import { BaseEdge, EdgeLabelRenderer, getBezierPath, useStore, type Edge, type EdgeProps } from '@xyflow/react';
import { memo } from 'react';
import type { MapEdge } from './edges';
import { COMPACT_ZOOM } from './MapNodes';
import { captionTooltip, shortCaption } from '../connections/edgeCaption';

export type MapEdgeData = { edge: MapEdge };

const compactOf = (s: { transform: [number, number, number] }) => s.transform[2] < COMPACT_ZOOM;

export const MapEdgeView = memo(function MapEdgeView(props: EdgeProps<Edge<MapEdgeData>>) {
  const compact = useStore(compactOf);
  const edge = props.data?.edge;
  const [path, labelX, labelY] = getBezierPath(props);
  const colour = edge?.hue !== undefined ? `hsl(${edge.hue} 65% 45%)` : undefined;
  const showLabel = !!edge?.label && (!compact || props.selected);
  return (
    <>
      <BaseEdge
        id={props.id}
        path={path}
        style={{ stroke: colour, strokeWidth: props.selected ? 3 : 1.5, strokeDasharray: edge?.kind === 'loop' ? '6 4' : undefined }}
        className="story-map-edge"
      />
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
