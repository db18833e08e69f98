// Mermaid is loaded on first use, runs at its strict security level, and its SVG is sanitised
// again before it reaches the page.
import { sanitizeSvg } from '../sanitize';
import type { ThemeVariant } from '../types';

type MermaidApi = (typeof import('mermaid'))['default'];
let library: Promise<MermaidApi> | null = null;
let diagrams = 0;
// Mermaid keeps one global configuration; renders take turns so each gets its own theme.
let queue: Promise<unknown> = Promise.resolve();

// Without suppressErrorRendering a failed render leaves Mermaid's error diagram in the page body.
export const MERMAID_CONFIG = { startOnLoad: false, securityLevel: 'strict', htmlLabels: false, suppressErrorRendering: true } as const;

// Mermaid draws in scratch elements at the end of the body; none may outlive its render.
function removeScratch(id: string): void {
  for (const scratch of [`d${id}`, `i${id}`, id]) {
    const element = document.getElementById(scratch);
    if (element && !element.closest('[data-card-content]')) element.remove();
  }
}

export function renderMermaid(code: string, theme: ThemeVariant): Promise<string> {
  library ??= import('mermaid').then((m) => m.default);
  const run = queue.then(async () => {
    const mermaid = await library!;
    mermaid.initialize({ ...MERMAID_CONFIG, theme: theme === 'dark' ? 'dark' : 'default' });
    const id = `kanban-mermaid-${++diagrams}`;
    try {
      const { svg } = await mermaid.render(id, code);
      return sanitizeSvg(svg);
    } finally {
      removeScratch(id);
    }
  });
  queue = run.catch(() => undefined);
  return run;
}
