// Viewer windows for plots, PDFs and diagrams, opened beside the window that shows the card.
import { encodeQueryPayload } from '../boot/queryPayload';
import { translate } from '../i18n';
import { createAppWindow, type Placement } from './createAppWindow';
import { resolveLogicalGeometry, type LogicalRect, type WindowGeometry } from './geometry';
import {
  currentWindowLabel,
  mermaidWindowLabel,
  pdfWindowLabel,
  plotWindowLabel,
  type WindowRole,
} from './labels';
import { requireSeparateWindows } from './platform';

export interface ViewerOptions {
  parentLabel?: string;
  geometry?: WindowGeometry | null;
  origin?: unknown;
}

interface ViewerKind {
  opener: string;
  role: WindowRole;
  flag: string;
  label: (parent: string) => string;
  title: (payload: unknown) => string;
  width: number;
  height: number;
}

export const VIEWER_MIN = { width: 420, height: 320 };

function pdfTitle(payload: unknown): string {
  const name = payload && typeof payload === 'object' ? (payload as { filename?: unknown }).filename : undefined;
  return typeof name === 'string' && name !== ''
    ? translate('window.titles.pdfFile', { filename: name })
    : translate('window.roles.pdf');
}

const KINDS = {
  plot: {
    opener: 'openPlotWindow', role: 'plot', flag: 'plot', label: plotWindowLabel,
    title: () => translate('window.roles.plot'), width: 900, height: 650,
  },
  pdf: {
    opener: 'openPdfWindow', role: 'pdf', flag: 'pdf', label: pdfWindowLabel,
    title: pdfTitle, width: 980, height: 720,
  },
  mermaid: {
    opener: 'openMermaidWindow', role: 'mermaid', flag: 'mermaid', label: mermaidWindowLabel,
    title: () => translate('window.roles.mermaid'), width: 980, height: 720,
  },
} satisfies Record<string, ViewerKind>;

async function openViewer(kind: ViewerKind, payload: unknown, options: ViewerOptions): Promise<string | null> {
  if (!requireSeparateWindows(kind.opener)) return null;
  const parent = options.parentLabel ?? currentWindowLabel();
  const label = kind.label(parent);
  let rect: LogicalRect | undefined;
  let placement: Placement = { kind: 'center' };
  if (options.geometry) {
    rect = await resolveLogicalGeometry(options.geometry);
    placement = { kind: 'at', x: rect.x, y: rect.y };
  }
  const created = await createAppWindow({
    label,
    role: kind.role,
    query: {
      [kind.flag]: '1',
      parent,
      payload: encodeQueryPayload(payload),
      origin: options.origin !== undefined ? encodeQueryPayload(options.origin) : undefined,
    },
    title: kind.title(payload),
    width: rect?.width ?? kind.width,
    height: rect?.height ?? kind.height,
    minWidth: VIEWER_MIN.width,
    minHeight: VIEWER_MIN.height,
    placement,
    geometry: rect,
  });
  return created ? label : null;
}

export const openPlotWindow = (payload: unknown, options: ViewerOptions = {}) =>
  openViewer(KINDS.plot, payload, options);
export const openPdfWindow = (payload: unknown, options: ViewerOptions = {}) =>
  openViewer(KINDS.pdf, payload, options);
export const openMermaidWindow = (payload: unknown, options: ViewerOptions = {}) =>
  openViewer(KINDS.mermaid, payload, options);
