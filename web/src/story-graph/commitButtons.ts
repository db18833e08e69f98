// Makes each drawn commit a button that reveals its card. The drawing's commit circles are
// matched to the commits by their order along the graph's axis.
import type { GraphCommit, GraphOrientation } from './graphDrawing';

const SVG_NS = 'http://www.w3.org/2000/svg';
const MOVE_TOLERANCE = 6;

function commitCircles(svg: SVGSVGElement): SVGCircleElement[] {
  const circles = [...svg.querySelectorAll<SVGCircleElement>('circle')];
  const radius = (c: SVGCircleElement) => Number(c.getAttribute('r') ?? 0);
  const largest = Math.max(0, ...circles.map(radius));
  return circles.filter((c) => radius(c) === largest && largest > 0);
}

/** Answers how many commits got a button; none when the circles and commits cannot be paired. */
export function attachCommitButtons(
  svg: SVGSVGElement,
  commits: readonly GraphCommit[],
  orientation: GraphOrientation,
  labelOf: (commit: GraphCommit) => string,
  reveal: (cardId: string) => void,
): number {
  const circles = commitCircles(svg);
  if (circles.length !== commits.length || circles.length === 0) return 0;
  const axis = orientation === 'LR' ? 'cx' : 'cy';
  const at = (c: SVGCircleElement) => Number(c.getAttribute(axis) ?? 0);
  const positions = circles.map(at);
  if (new Set(positions).size !== positions.length) return 0;
  const ordered = [...circles].sort((a, b) => (orientation === 'BT' ? at(b) - at(a) : at(a) - at(b)));
  ordered.forEach((circle, index) => {
    const commit = commits[index]!;
    const hit = document.createElementNS(SVG_NS, 'circle');
    hit.setAttribute('cx', circle.getAttribute('cx') ?? '0');
    hit.setAttribute('cy', circle.getAttribute('cy') ?? '0');
    hit.setAttribute('r', String(Number(circle.getAttribute('r') ?? 0) + 5));
    hit.setAttribute('fill', 'transparent');
    hit.setAttribute('role', 'button');
    hit.setAttribute('tabindex', '0');
    hit.setAttribute('class', 'tm-story-graph-commit');
    hit.setAttribute('data-card-id', commit.cardId);
    const label = labelOf(commit);
    hit.setAttribute('aria-label', label);
    const title = document.createElementNS(SVG_NS, 'title');
    title.textContent = label;
    hit.appendChild(title);
    let press: { x: number; y: number; id: number } | null = null;
    let pointers = 0;
    hit.addEventListener('pointerdown', (e) => {
      pointers += 1;
      e.stopPropagation();
      press = e.button === 0 && pointers === 1 ? { x: e.clientX, y: e.clientY, id: e.pointerId } : null;
    });
    hit.addEventListener('pointerup', (e) => {
      pointers = Math.max(0, pointers - 1);
      const started = press;
      press = null;
      if (!started || started.id !== e.pointerId) return;
      if (Math.hypot(e.clientX - started.x, e.clientY - started.y) > MOVE_TOLERANCE) return;
      reveal(commit.cardId);
    });
    hit.addEventListener('pointercancel', () => {
      pointers = Math.max(0, pointers - 1);
      press = null;
    });
    hit.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' && e.key !== ' ') return;
      e.preventDefault();
      reveal(commit.cardId);
    });
    circle.parentNode?.insertBefore(hit, circle.nextSibling);
  });
  return ordered.length;
}
