// Lays the export's body out in pages with Paged.js. A run that is superseded or cancelled
// leaves nothing behind: its pages and the stylesheets it inserted are removed.
import { purifyExportBody } from './exportPage';
import { pagedStylesheet } from './previewStyles';

export interface PaginationRun {
  /** The number of pages, or the error the layout failed with. */
  done: Promise<number>;
  cancel(): void;
}

interface PagedFlow {
  total?: unknown;
  pages?: unknown[];
}

interface PagedPreviewer {
  preview(content: Node, stylesheets: Array<Record<string, string>>, renderTo: HTMLElement): Promise<PagedFlow>;
  polisher?: { destroy?: () => void };
  chunker?: { destroy?: () => void };
}

export class CancelledPagination extends Error {}

function pageCount(flow: PagedFlow, target: HTMLElement): number {
  if (typeof flow.total === 'number' && Number.isFinite(flow.total) && flow.total >= 0) return flow.total;
  if (Array.isArray(flow.pages)) return flow.pages.length;
  return target.querySelectorAll('.pagedjs_page').length;
}

async function fontsReady(): Promise<void> {
  try {
    await document.fonts?.ready;
  } catch {
    // Pages laid out with fallback fonts are still pages.
  }
  await new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
}

export function paginate(target: HTMLElement, bodyHtml: string, bodyClass: string, css: string, loadPaged = () => import('pagedjs')): PaginationRun {
  let cancelled = false;
  let previewer: PagedPreviewer | null = null;
  const cleanUp = () => {
    target.replaceChildren();
    previewer?.polisher?.destroy?.();
  };
  const done = (async () => {
    target.replaceChildren();
    await fontsReady();
    if (cancelled) throw new CancelledPagination();
    const { Previewer } = (await loadPaged()) as unknown as { Previewer: new () => PagedPreviewer };
    if (cancelled) throw new CancelledPagination();
    // Without a body class the body's children go in as they are.
    const body = purifyExportBody(bodyHtml);
    let content: Node = body;
    if (bodyClass.trim() !== '') {
      const wrapper = document.createElement('div');
      wrapper.className = bodyClass;
      wrapper.appendChild(body);
      content = wrapper;
    }
    previewer = new Previewer();
    const flow = await previewer.preview(content, [{ [`${window.location.href}#export-paged-css`]: pagedStylesheet(css) }], target);
    if (cancelled) throw new CancelledPagination();
    return pageCount(flow, target);
  })();
  return {
    done,
    cancel() {
      cancelled = true;
      cleanUp();
    },
  };
}

