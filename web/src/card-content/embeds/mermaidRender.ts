// The one Mermaid renderer of the interface: card embeds, exports and the diagram viewer all draw
// through here. Mermaid is loaded on first use, runs at its strict security level, and its SVG is
// sanitised again before it reaches the page.
import { sanitizeSvg } from '../sanitize';
import type { ThemeVariant } from '../types';

export type MermaidRenderResult =
  | { ok: true; svg: string; dimensions: { width: number; height: number } }
  | { ok: false; error: string };

type MermaidApi = (typeof import('mermaid'))['default'];
let library: Promise<MermaidApi> | null = null;
let diagrams = 0;
// Mermaid keeps one global configuration; renders take turns so each gets its own theme.
let queue: Promise<unknown> = Promise.resolve();
const cache = new Map<string, Promise<MermaidRenderResult>>();

// Without suppressErrorRendering a failed render leaves Mermaid's error diagram in the page body.
export const MERMAID_CONFIG = {
  startOnLoad: false,
  securityLevel: 'strict',
  htmlLabels: false,
  suppressErrorRendering: true,
  maxTextSize: 250000,
  useMaxWidth: true,
  flowchart: { useMaxWidth: true, diagramPadding: 8 },
  gitGraph: { mainBranchName: 'main', parallelCommits: false, showCommitLabel: true, showBranches: true, rotateCommitLabel: true },
  sequence: { useMaxWidth: true },
} as const;

export const FALLBACK_SIZE = { width: 800, height: 600 };

// Mermaid draws in scratch elements at the end of the body; none may outlive its render.
function removeScratch(id: string): void {
  for (const scratch of [`d${id}`, `i${id}`, id]) {
    const element = document.getElementById(scratch);
    if (element && !element.closest('[data-card-content]')) element.remove();
  }
}

const positive = (n: number) => Number.isFinite(n) && n > 0;

/** Four finite numbers with a positive width and height, else null. */
export function parseViewBox(value: string | null): { x: number; y: number; width: number; height: number } | null {
  const [x, y, width, height, ...rest] = (value ?? '').trim().split(/[\s,]+/).map(Number);
  if (rest.length || x === undefined || y === undefined || width === undefined || height === undefined) return null;
  if (![x, y].every(Number.isFinite) || !positive(width) || !positive(height)) return null;
  return { x, y, width, height };
}

/** The drawing's size as the SVG states it: its viewBox, else its width and height, else 800 × 600. */
export function statedSize(svg: Element): { width: number; height: number } {
  const box = parseViewBox(svg.getAttribute('viewBox'));
  if (box) return { width: box.width, height: box.height };
  const width = parseFloat(svg.getAttribute('width') ?? '');
  const height = parseFloat(svg.getAttribute('height') ?? '');
  if (positive(width) && positive(height)) return { width, height };
  return { ...FALLBACK_SIZE };
}

// Mermaid's own viewBox often leaves margins or cuts labels; the measured drawing is what counts.
function normalise(markup: string): { svg: string; dimensions: { width: number; height: number } } {
  const host = document.createElement('div');
  host.setAttribute('aria-hidden', 'true');
  host.style.cssText = 'position:absolute;left:-100000px;top:-100000px;visibility:hidden;';
  host.innerHTML = markup;
  const svg = host.querySelector('svg');
  if (!svg) return { svg: markup, dimensions: { ...FALLBACK_SIZE } };
  let dimensions = statedSize(svg);
  document.body.appendChild(host);
  try {
    const box = (svg as SVGGraphicsElement).getBBox?.();
    if (box && positive(box.width) && positive(box.height)) {
      svg.setAttribute('viewBox', `${box.x} ${box.y} ${box.width} ${box.height}`);
      svg.setAttribute('width', String(box.width));
      svg.setAttribute('height', String(box.height));
      svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
      svg.style.maxWidth = 'none';
      svg.style.display = 'block';
      dimensions = { width: box.width, height: box.height };
    }
    return { svg: svg.outerHTML, dimensions };
  } catch {
    return { svg: markup, dimensions };
  } finally {
    host.remove();
  }
}

function errorText(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message || 'Unknown Mermaid error';
}

async function draw(code: string, theme: ThemeVariant): Promise<MermaidRenderResult> {
  library ??= import('mermaid').then((m) => m.default);
  const mermaid = await library;
  mermaid.initialize({ ...MERMAID_CONFIG, theme: theme === 'dark' ? 'dark' : 'default' });
  await mermaid.parse(code);
  const id = `kanban-mermaid-${++diagrams}`;
  try {
    const { svg } = await mermaid.render(id, code);
    return { ok: true, ...normalise(sanitizeSvg(svg)) };
  } finally {
    removeScratch(id);
  }
}

/** Renders one diagram; the same theme and code answer the same result for the life of the page. */
export function renderMermaidDiagram(code: string, theme: ThemeVariant): Promise<MermaidRenderResult> {
  const key = `${theme}\u0000${code}`;
  const cached = cache.get(key);
  if (cached) return cached;
  const run = queue.then(() => draw(code, theme)).catch((error: unknown): MermaidRenderResult => ({ ok: false, error: errorText(error) }));
  queue = run;
  cache.set(key, run);
  return run;
}

/** The SVG of a diagram, rejecting with the render error: the form card embeds take. */
export async function renderMermaid(code: string, theme: ThemeVariant): Promise<string> {
  const result = await renderMermaidDiagram(code, theme);
  if (!result.ok) throw new Error(result.error);
  return result.svg;
}

