// The primary surface drawn inside the window, over the whole page, while surfaces are presented
// in the window.
import { lazy, Suspense, useEffect, useRef, useState, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useDocumentSession } from '../document-state';
import { PlotPreviewSurface } from '../plot-viewer/PlotPreviewSurface';
import { DialogTitle, ModalSurface } from '../ui';
import { parsePreviewPayload } from '../export/preview/payloadStore';
import { surfacePlacement } from './presentation';
import { useSurfaces } from './SurfaceProvider';
import { revealCard } from '../reveal/revealCard';
import { clampGraphSize, resizeByKey, type Size } from './storyGraphResize';
import type { PrimaryRequest } from './surfaceRequest';

const PdfViewer = lazy(() => import('../pdf-viewer/PdfViewer').then((m) => ({ default: m.PdfViewer })));
const ExportPreviewSurface = lazy(() => import('../export/preview/ExportPreviewSurface').then((m) => ({ default: m.ExportPreviewSurface })));
const PlaySurface = lazy(() => import('../play/window/PlaySurface').then((m) => ({ default: m.PlaySurface })));
const StoryGraphView = lazy(() => import('../story-graph/StoryGraphView').then((m) => ({ default: m.StoryGraphView })));
const CompositionSurfaceHost = lazy(() => import('../composition/CompositionSurfaceHost').then((m) => ({ default: m.CompositionSurfaceHost })));
const MermaidViewerShell = lazy(() => import('../mermaid-viewer/MermaidViewerShell').then((m) => ({ default: m.MermaidViewerShell })));

export const OPEN_SAVE_WORKSPACE_EVENT = 'kanban:open-save-workspace';

type T = (key: string, values?: Record<string, unknown>) => string;

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function surfaceTitle(request: PrimaryRequest, t: T, activeBoardName: string): string {
  switch (request.kind) {
    case 'mermaid':
      return t('cardContent.mermaidDialogTitle');
    case 'plot':
      return t('cardContent.plotWindowTitle');
    case 'pdf':
      return t('cardContent.pdfDialogTitle', { filename: request.payload.filename });
    case 'storyGraph':
      return t('storyGraph.dialogTitle', { name: activeBoardName });
    case 'play':
      return t('surface.playModeTitle');
    case 'composition':
      return request.target.kind === 'workspace' || request.target.workspace === true
        ? t('composition.workspace.navigation')
        : t('composition.title', { column: text(request.target.columnName), board: text(request.target.boardName) });
    case 'exportPreview':
      return t('exportPreview.title');
  }
}

const LOADING_KEYS: Record<PrimaryRequest['kind'], string> = {
  mermaid: 'cardContent.loadingMermaid',
  storyGraph: 'cardContent.loadingMermaid',
  plot: 'cardContent.loadingPlot',
  pdf: 'cardContent.loadingPdf',
  play: 'surface.playModeTitle',
  composition: 'composition.waiting',
  exportPreview: 'exportPreview.paginating',
};

const viewport = (): Size => ({ width: window.innerWidth, height: window.innerHeight });

function ResizeHandle({ size, onSize }: { size: Size | null; onSize: (size: Size | null) => void }) {
  const { t } = useTranslation();
  const drag = useRef<{ x: number; y: number; from: Size } | null>(null);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    const box = event.currentTarget.parentElement!.getBoundingClientRect();
    drag.current = { x: event.clientX, y: event.clientY, from: size ?? { width: box.width, height: box.height } };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent) => {
    const d = drag.current;
    if (!d) return;
    onSize(clampGraphSize({ width: d.from.width + event.clientX - d.x, height: d.from.height + event.clientY - d.y }, viewport()));
  };
  return (
    <div
      className="surface-resize-handle"
      role="button"
      tabIndex={0}
      aria-label={t('surface.resizeSurface')}
      onKeyDown={(event) => {
        const next = resizeByKey(event.key, size, viewport());
        if (next === null) return;
        event.preventDefault();
        onSize(next === 'reset' ? null : next);
      }}
      onDoubleClick={() => onSize(null)}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={() => {
        drag.current = null;
      }}
    />
  );
}

function PrimaryContainer({ request, onClose }: { request: PrimaryRequest; onClose: () => void }) {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const boardName = useStore(session.store, (s) => s.boards[s.activeBoard]?.name ?? '');
  const { widthClass } = useSurfaces();
  const [size, setSize] = useState<Size | null>(null);
  const placement = surfacePlacement(request.kind, widthClass) === 'centeredModal' ? 'centeredModal' : 'fullScreen';
  const title = surfaceTitle(request, t as T, boardName);
  const resizable = request.kind === 'storyGraph' && placement === 'centeredModal';
  return (
    <ModalSurface
      onClose={onClose}
      overlayClassName={`surface-backdrop is-${placement}`}
      closeOnBackdrop={placement === 'centeredModal'}
      className={`surface-container is-${placement}`}
      aria-label={title}
      style={resizable && size ? { width: size.width, height: size.height } : undefined}
    >
      <header className="surface-header">
        <DialogTitle className="surface-title">{title}</DialogTitle>
        {request.kind !== 'composition' && (
          <button type="button" onClick={() => window.dispatchEvent(new Event(OPEN_SAVE_WORKSPACE_EVENT))}>
            {t('session.saveWorkspaceTitle')}
          </button>
        )}
        <button type="button" className="surface-close" onClick={onClose}>
          {t('common.close')}
        </button>
      </header>
      {/* The view of each kind mounts here; until it has loaded, its loading line shows. */}
      {request.kind === 'mermaid' ? (
        <Suspense fallback={<p className="surface-loading" role="status">{t(LOADING_KEYS.mermaid)}</p>}>
          <MermaidViewerShell code={request.payload.code} themeVariant={request.payload.themeVariant === 'dark' ? 'dark' : 'light'}
            title={title} presentation="surface" onClose={onClose} />
        </Suspense>
      ) : request.kind === 'storyGraph' ? (
        <Suspense fallback={<p className="surface-loading" role="status">{t(LOADING_KEYS.storyGraph)}</p>}>
          <StoryGraphView payload={request.payload} presentation="surface" onClose={onClose}
            onRevealCard={(cardId) => revealCard(session.store.getState(), session.dispatch, cardId)} />
        </Suspense>
      ) : request.kind === 'composition' ? (
        <Suspense fallback={<p className="surface-loading" role="status">{t(LOADING_KEYS.composition)}</p>}>
          <CompositionSurfaceHost target={request.target} onClose={onClose} />
        </Suspense>
      ) : request.kind === 'play' ? (
        <Suspense fallback={<p className="surface-loading" role="status">{t('playMode.window.loading')}</p>}>
          <PlaySurface fromMode={request.fromMode} startFocus={request.startFocus} onClose={onClose} />
        </Suspense>
      ) : request.kind === 'plot' && typeof request.payload.code === 'string' ? (
        <PlotPreviewSurface code={request.payload.code} presentation="surface"
          themeVariant={request.payload.themeVariant === 'dark' ? 'dark' : 'light'} />
      ) : request.kind === 'pdf' && request.payload.src ? (
        <Suspense fallback={<p className="surface-loading" role="status">{t(LOADING_KEYS.pdf)}</p>}>
          <PdfViewer src={request.payload.src} filename={request.payload.filename} presentation="surface" />
        </Suspense>
      ) : request.kind === 'exportPreview' && parsePreviewPayload(request.payload) ? (
        <Suspense fallback={<p className="surface-loading" role="status">{t(LOADING_KEYS.exportPreview)}</p>}>
          <ExportPreviewSurface payload={parsePreviewPayload(request.payload)!} presentation="surface" onClose={onClose} />
        </Suspense>
      ) : (
        <p className="surface-loading" role="status">
          {t(LOADING_KEYS[request.kind])}
        </p>
      )}
      {resizable && <ResizeHandle size={size} onSize={setSize} />}
    </ModalSurface>
  );
}

/** Only mounted while the window presents surfaces inside itself. */
export function SurfaceHost() {
  const session = useDocumentSession();
  const hasDocument = useStore(session.store, (s) => s.documentHandle !== null);
  const { primarySurface, presentsInternally, closeSurface } = useSurfaces();
  useEffect(() => {
    if (primarySurface && !hasDocument) closeSurface();
  }, [primarySurface, hasDocument, closeSurface]);
  if (!presentsInternally || !primarySurface || !hasDocument) return null;
  return <PrimaryContainer key={primarySurface.kind} request={primarySurface} onClose={closeSurface} />;
}
