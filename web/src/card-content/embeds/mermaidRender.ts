// Mermaid is loaded on first use, runs at its strict security level, and its SVG is sanitised
// again before it reaches the page.
import { sanitizeSvg } from '../sanitize';
import type { ThemeVariant } from '../types';

type MermaidApi = (typeof import('mermaid'))['default'];
let library: Promise<MermaidApi> | null = null;
let diagrams = 0;
// Mermaid keeps one global configuration; renders take turns so each gets its own theme.
let queue: Promise<unknown> = Promise.resolve();

export const MERMAID_CONFIG = { startOnLoad: false, securityLevel: 'strict', htmlLabels: false } as const;

export function renderMermaid(code: string, theme: ThemeVariant): Promise<string> {
  library ??= import('mermaid').then((m) => m.default);
  const run = queue.then(async () => {
    const mermaid = await library!;
    mermaid.initialize({ ...MERMAID_CONFIG, theme: theme === 'dark' ? 'dark' : 'default' });
    const { svg } = await mermaid.render(`kanban-mermaid-${++diagrams}`, code);
    return sanitizeSvg(svg);
  });
  queue = run.catch(() => undefined);
  return run;
}
