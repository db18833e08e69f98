// The plot itself, drawn with Mafs. Loaded lazily with its style sheets.
import { Coordinates, Mafs, Plot, Point, Theme } from 'mafs';
import 'mafs/core.css';
import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import { gridStep, parsePlot } from './plotSpec';

const FALLBACK_WIDTH = 320;
const COLOURS = [Theme.blue, Theme.red, Theme.green, Theme.violet, Theme.orange, Theme.pink];

// Measured here rather than by Mafs, whose own observer may never report inside a hidden card.
function useWidth(): [React.RefObject<HTMLDivElement | null>, number] {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(FALLBACK_WIDTH);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setWidth(element.clientWidth > 0 ? element.clientWidth : FALLBACK_WIDTH);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, width];
}

export default function PlotView(props: { code: string; height?: number; theme?: 'light' | 'dark' }) {
  const spec = useMemo(() => parsePlot(props.code), [props.code]);
  const [ref, width] = useWidth();
  const height = props.height ?? 240;
  const xStep = gridStep(spec.xRange[1] - spec.xRange[0], width);
  const yStep = gridStep(spec.yRange[1] - spec.yRange[0], height);
  return (
    <div className={`kanban-plot-view kanban-plot-${props.theme ?? 'light'}`} ref={ref}>
      <Mafs width={width} height={height} viewBox={{ x: spec.xRange, y: spec.yRange }} preserveAspectRatio={false} pan={false}>
        <Coordinates.Cartesian xAxis={{ lines: xStep }} yAxis={{ lines: yStep }} />
        {spec.functions.map((fn, i) => (
          <Plot.OfX key={i} color={COLOURS[i % COLOURS.length]} y={(x) => {
            const y = fn.evaluate(x);
            return Number.isFinite(y) ? y : Number.NaN;
          }} />
        ))}
        {spec.points.map(([x, y], i) => <Point key={`p${i}`} x={x} y={y} />)}
      </Mafs>
      {spec.errors.map((message, i) => <p key={`e${i}`} className="kanban-embed-error">{message}</p>)}
    </div>
  );
}
