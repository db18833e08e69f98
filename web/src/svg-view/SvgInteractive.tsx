// A pannable, zoomable SVG on the svg-toolbelt engine; the diagram viewer and the story graph
// both show their drawings through it.
import { useEffect, useImperativeHandle, useRef, type Ref } from 'react';
// The package's main entry is CommonJS under an ES module flag; its ES build is the one that loads.
import { SvgToolbelt } from 'svg-toolbelt/dist/svg-toolbelt.esm.js';
import type { SvgEnhancerConfig } from 'svg-toolbelt';
import 'svg-toolbelt/dist/svg-toolbelt.css';
import { parseViewBox } from '../card-content/embeds/mermaidRender';
import { clampTranslation, DEFAULT_FIT_PADDING, fitTransform, type Size } from './transform';
import './svgInteractive.css';

export type PanZoomConfig = Partial<SvgEnhancerConfig>;

export const VIEWER_PAN_ZOOM: PanZoomConfig = {
  showControls: false,
  showZoomLevelIndicator: false,
  enableTouch: true,
  enableKeyboard: true,
  zoomStep: 0.1,
  minScale: 0.25,
  maxScale: 4,
  transitionDuration: 150,
};

export interface SvgInteractiveHandle {
  zoomIn(): void;
  zoomOut(): void;
  reset(): void;
  fit(): void;
  scale(): number;
}

export interface SvgInteractiveProps {
  svg: string;
  config?: PanZoomConfig;
  onZoom?: (scale: number) => void;
  onMount?: (svg: SVGSVGElement) => void;
  disableWheelZoom?: boolean;
  autoFit?: boolean;
  fitPadding?: number;
  className?: string;
  ariaLabel?: string;
  ref?: Ref<SvgInteractiveHandle>;
}

function drawingSize(svg: SVGSVGElement): Size {
  try {
    const box = svg.getBBox?.();
    if (box && box.width > 0 && box.height > 0) return { width: box.width, height: box.height };
  } catch {
    // Not laid out yet: fall back to what the SVG states.
  }
  const box = parseViewBox(svg.getAttribute('viewBox'));
  if (box) return { width: box.width, height: box.height };
  return { width: parseFloat(svg.getAttribute('width') ?? '') || 1, height: parseFloat(svg.getAttribute('height') ?? '') || 1 };
}

export function SvgInteractive(props: SvgInteractiveProps) {
  const container = useRef<HTMLDivElement>(null);
  const engine = useRef<SvgToolbelt | null>(null);
  const latest = useRef(props);
  latest.current = props;
  const config = { ...VIEWER_PAN_ZOOM, ...props.config };
  const configKey = JSON.stringify(config);

  const report = () => {
    if (engine.current) latest.current.onZoom?.(engine.current.scale);
  };

  const fit = () => {
    const view = engine.current;
    const host = container.current;
    if (!view || !view.svg || !host) return;
    const box = { width: host.clientWidth, height: host.clientHeight };
    const drawing = drawingSize(view.svg);
    const limits = { min: view.config.minScale, max: view.config.maxScale };
    const fitted = fitTransform(box, drawing, latest.current.fitPadding ?? DEFAULT_FIT_PADDING, limits);
    const t = clampTranslation(fitted, box, drawing);
    view.scale = t.scale;
    view.translateX = t.x;
    view.translateY = t.y;
    view.applyTransformWithTransition();
    report();
  };

  useImperativeHandle(props.ref, () => ({
    zoomIn: () => engine.current?.zoomIn(),
    zoomOut: () => engine.current?.zoomOut(),
    reset: () => engine.current?.reset(),
    fit,
    scale: () => engine.current?.scale ?? 1,
  }));

  useEffect(() => {
    const host = container.current;
    if (!host) return;
    host.innerHTML = props.svg;
    const svg = host.querySelector('svg');
    if (!svg) return () => void (host.innerHTML = '');
    const view = new SvgToolbelt(host, JSON.parse(configKey) as PanZoomConfig);
    view.init();
    engine.current = view;
    if (latest.current.disableWheelZoom) view.features.zoom?.destroy?.();
    view.on('zoom', report);
    view.on('reset', report);
    // A press on the empty margin drags too, not only a press on the drawing.
    const press = (event: MouseEvent) => {
      if (event.button !== 0 || svg.contains(event.target as Node)) return;
      svg.dispatchEvent(new MouseEvent('mousedown', event));
    };
    host.addEventListener('mousedown', press);
    latest.current.onMount?.(svg);
    let frame = 0;
    if (latest.current.autoFit) frame = requestAnimationFrame(() => (frame = requestAnimationFrame(fit)));
    return () => {
      cancelAnimationFrame(frame);
      host.removeEventListener('mousedown', press);
      view.destroy();
      engine.current = null;
      host.innerHTML = '';
    };
    // The engine is rebuilt only for a new drawing or configuration.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.svg, configKey, props.disableWheelZoom]);

  return <div ref={container} className={`svg-interactive ${props.className ?? ''}`} aria-label={props.ariaLabel} role="img" />;
}
