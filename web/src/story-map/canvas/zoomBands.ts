// The zoom bands the canvas's styles draw differently: the compact band, where cards show their
// titles alone and dashed outlines are too small to see, and the far band, where a title is a
// pixel or two high and a bar stands in for it (painting that text slowed every frame of a drag).
import { COMPACT_ZOOM } from './MapNodes';

export const FAR_ZOOM = 0.12;

/** Attribute on the canvas → whether the zoom lies in its band. */
export function zoomBands(zoom: number): [string, boolean][] {
  return [
    ['data-compact', zoom < COMPACT_ZOOM],
    ['data-far', zoom < FAR_ZOOM],
  ];
}
