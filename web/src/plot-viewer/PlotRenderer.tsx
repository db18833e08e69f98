// The plots of one `plot` fence, drawn with Mafs. Loaded on demand with its style sheet.
import { Coordinates, Mafs, Plot, Theme } from 'mafs';
import 'mafs/core.css';
import { useMemo } from 'react';
import { gridStep } from './plotGrid';
import { parsePlotDocument, plotColor, validatePlotDocument, type PlotDocument, type PlotItem } from './plotDocument';
import { compilePlotExpression, evaluateAt } from './plotExpressions';
import { useMeasured } from './useMeasured';
import './plotViewer.css';

const FALLBACK_WIDTH = 320;
const LINE_WEIGHT = 3;
const THEME_COLORS = [Theme.blue, Theme.red, Theme.green, Theme.violet, Theme.orange, Theme.pink];
const ZOOM = { min: 0.25, max: 8 };

export interface PlotRendererProps {
  code: string;
  height?: number;
  interactive?: boolean;
  className?: string;
}

type Prepared = { ok: true; document: PlotDocument } | { ok: false; error: string };

function prepare(code: string): Prepared {
  const parsed = parsePlotDocument(code);
  if (!parsed.ok) return parsed;
  const valid = validatePlotDocument(parsed.document);
  return valid.ok ? parsed : valid;
}

// Measured here rather than by Mafs, whose own observer may never report inside a hidden card.
const cardWidth = (element: HTMLDivElement) => (element.clientWidth > 0 ? element.clientWidth : FALLBACK_WIDTH);

function compiled(source: string, variable: 'x' | 'y' | 't') {
  const result = compilePlotExpression(source, variable);
  // Validated before drawing; a failure here draws nothing rather than throwing.
  return result.ok ? (value: number) => evaluateAt(result.expression, variable, value) : () => Number.NaN;
}

function PlotCurve({ plot, color }: { plot: PlotItem; color: string }) {
  const curve = useMemo(() => {
    switch (plot.kind) {
      case 'of-x':
        return { kind: plot.kind, f: compiled(plot.expression, 'x') };
      case 'of-y':
        return { kind: plot.kind, f: compiled(plot.expression, 'y') };
      case 'parametric': {
        const x = compiled(plot.xExpression, 't');
        const y = compiled(plot.yExpression, 't');
        return { kind: plot.kind, f: (t: number): [number, number] => [x(t), y(t)] };
      }
    }
  }, [plot]);
  if (curve.kind === 'of-x') {
    return <Plot.OfX y={curve.f as (x: number) => number} domain={plot.kind === 'of-x' ? plot.domain : undefined} color={color} weight={LINE_WEIGHT} />;
  }
  if (curve.kind === 'of-y') {
    return <Plot.OfY x={curve.f as (y: number) => number} domain={plot.kind === 'of-y' ? plot.domain : undefined} color={color} weight={LINE_WEIGHT} />;
  }
  const domain = plot.kind === 'parametric' ? plot.domain : ([0, 2 * Math.PI] as [number, number]);
  return <Plot.Parametric xy={curve.f as (t: number) => [number, number]} domain={domain} color={color} weight={LINE_WEIGHT} />;
}

export function PlotRenderer(props: PlotRendererProps) {
  const prepared = useMemo(() => prepare(props.code), [props.code]);
  const [ref, width] = useMeasured(cardWidth, FALLBACK_WIDTH);
  const interactive = props.interactive ?? true;
  const className = ['plot-renderer', props.className].filter(Boolean).join(' ');
  if (!prepared.ok) {
    return (
      <div className={className} ref={ref}>
        <p className="plot-renderer__error" role="alert">{prepared.error}</p>
      </div>
    );
  }
  const { document } = prepared;
  const height = props.height ?? document.height;
  return (
    <div className={className} ref={ref} data-plot-count={document.plots.length}>
      <Mafs width={width} height={height} pan={interactive} zoom={interactive ? ZOOM : false}
        viewBox={{ x: document.view.x, y: document.view.y, padding: 0 }} preserveAspectRatio={false}>
        <Coordinates.Cartesian
          xAxis={{ lines: gridStep(document.view.x[1] - document.view.x[0], width) }}
          yAxis={{ lines: gridStep(document.view.y[1] - document.view.y[0], height) }} />
        {document.plots.map((plot, index) => (
          <PlotCurve key={index} plot={plot} color={plotColor(plot.color, index, THEME_COLORS)} />
        ))}
      </Mafs>
    </div>
  );
}

export default PlotRenderer;
