// The diagram viewer: one Mermaid diagram with pan and zoom, copy and export, shown as a dialog,
// a panel or a window of its own.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { writeClipboardText } from '../bridge';
import { renderMermaidDiagram } from '../card-content/embeds/mermaidRender';
import type { ThemeVariant } from '../card-content/types';
import { useCommandContribution } from '../command-palette/contributions';
import { SvgInteractive, VIEWER_PAN_ZOOM, type PanZoomConfig, type SvgInteractiveHandle } from '../svg-view/SvgInteractive';
import { WindowPinButton } from '../windows/WindowPinButton';
import { diagramBytes, fallbackBackground } from './diagramExport';
import { DIAGRAM_FORMATS, diagramFileName, type DiagramFormat } from './exportSizes';
import { saveDiagramFile } from './saveDiagram';
import './mermaidViewer.css';

export type ViewerPresentation = 'dialog' | 'surface' | 'window';
export type CloseReason = 'escape' | 'button' | 'backdrop';

export type ViewerLifecycleEvent =
  | { type: 'render-start'; codeLength: number }
  | { type: 'render-success'; width: number; height: number }
  | { type: 'render-error'; error: string }
  | { type: 'render-exception'; error: string }
  | { type: 'close'; reason: CloseReason };

export interface MermaidViewerShellProps {
  code: string;
  themeVariant: ThemeVariant;
  title: string;
  subtitle?: string;
  ariaLabel?: string;
  toolbar?: ReactNode;
  footer?: ReactNode;
  body?: ReactNode;
  panZoom?: PanZoomConfig;
  presentation: ViewerPresentation;
  onClose?: (reason: CloseReason) => void;
  onLifecycle?: (event: ViewerLifecycleEvent) => void;
  onSvgReady?: (svg: string) => void;
  onDiagramMounted?: (svg: SVGSVGElement) => void;
}

type View = { kind: 'loading' } | { kind: 'shown'; svg: string } | { kind: 'failed'; error: string };
type Status = { kind: 'saved'; text: string } | { kind: 'error'; text: string } | null;

export const COPIED_MS = 1500;

export function fencedMermaid(code: string): string {
  return '```mermaid\n' + code + '\n```';
}

function viewerBackground(element: HTMLElement | null, theme: ThemeVariant): string {
  const colour = element ? getComputedStyle(element).backgroundColor : '';
  // A see-through background would export as black in a PNG.
  if (!colour || colour === 'transparent' || /^rgba\(.*,\s*0\)$/.test(colour)) return fallbackBackground(theme);
  return colour;
}

export function MermaidViewerShell(props: MermaidViewerShellProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<View>({ kind: 'loading' });
  const [percent, setPercent] = useState(100);
  const [copied, setCopied] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const exportButton = useRef<HTMLButtonElement>(null);
  const [saving, setSaving] = useState(false);
  const [status, setStatus] = useState<Status>(null);
  const viewer = useRef<HTMLDivElement>(null);
  const pan = useRef<SvgInteractiveHandle>(null);
  const savingRef = useRef(false);
  const latest = useRef(props);
  latest.current = props;
  const shown = view.kind === 'shown';

  useEffect(() => {
    let live = true;
    setView({ kind: 'loading' });
    setPercent(100);
    latest.current.onLifecycle?.({ type: 'render-start', codeLength: props.code.length });
    renderMermaidDiagram(props.code, props.themeVariant).then(
      (result) => {
        if (!live) return;
        if (result.ok) {
          latest.current.onLifecycle?.({ type: 'render-success', ...result.dimensions });
          latest.current.onSvgReady?.(result.svg);
          setView({ kind: 'shown', svg: result.svg });
        } else {
          latest.current.onLifecycle?.({ type: 'render-error', error: result.error });
          setView({ kind: 'failed', error: result.error });
        }
      },
      (error: unknown) => {
        if (!live) return;
        const text = error instanceof Error ? error.message : String(error);
        latest.current.onLifecycle?.({ type: 'render-exception', error: text });
        setView({ kind: 'failed', error: text });
      },
    );
    return () => {
      live = false;
    };
  }, [props.code, props.themeVariant]);

  const close = (reason: CloseReason) => {
    latest.current.onLifecycle?.({ type: 'close', reason });
    latest.current.onClose?.(reason);
  };

  useEffect(() => {
    // An open export menu takes Escape first (its layer marks the event handled).
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      if (document.querySelector('[data-command-palette]')) return;
      event.preventDefault();
      close('escape');
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () => {
    writeClipboardText(fencedMermaid(props.code)).then(
      () => setCopied(true),
      () => undefined,
    );
  };

  const save = async (format: DiagramFormat) => {
    setMenuOpen(false);
    if (savingRef.current || view.kind !== 'shown') return;
    savingRef.current = true;
    setSaving(true);
    setStatus(null);
    try {
      const mime = DIAGRAM_FORMATS.find((f) => f.format === format)!.mime;
      const bytes = await diagramBytes(format, view.svg, viewerBackground(viewer.current, props.themeVariant), props.title);
      const saved = await saveDiagramFile(bytes, diagramFileName(props.title, format), format, mime);
      if (saved) setStatus({ kind: 'saved', text: t('mermaidViewer.saved', { filename: saved }) });
    } catch (error) {
      const text = error instanceof Error ? error.message : String(error);
      setStatus({ kind: 'error', text: t('mermaidViewer.exportFailed', { error: text }) });
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  };
  const saveRef = useRef(save);
  saveRef.current = save;

  useCommandContribution('mermaidViewer.export', (ctx) =>
    DIAGRAM_FORMATS.map(({ format }) => ({
      id: `saveDiagramAs${format.toUpperCase()}`,
      title: ctx.t(`diagramCommands.${format}`),
      section: 'document' as const,
      keywords: ['diagram', 'mermaid', 'export', format],
      isAvailable: () => shown && !savingRef.current,
      run: () => void saveRef.current(format),
    })),
  );

  const presentation = props.presentation;
  const shell = (
    <div ref={viewer} className={`mermaid-viewer mermaid-viewer--${presentation}`} role={presentation === 'dialog' ? 'dialog' : 'region'}
      aria-modal={presentation === 'dialog' ? true : undefined} aria-label={props.ariaLabel ?? props.title}
      onPointerDown={(e) => e.stopPropagation()} onMouseDown={(e) => e.stopPropagation()} onClick={(e) => e.stopPropagation()}>
      <header className="mermaid-viewer__toolbar">
        <div className="mermaid-viewer__titles">
          <h2 className="mermaid-viewer__title">{props.title}</h2>
          {props.subtitle && <p className="mermaid-viewer__subtitle">{props.subtitle}</p>}
        </div>
        {props.toolbar}
        <div className="mermaid-viewer__controls">
          <button type="button" disabled={!shown} onClick={() => pan.current?.zoomOut()}>{t('mermaidViewer.zoomOut')}</button>
          <span className="mermaid-viewer__zoom" aria-live="polite">{t('mermaidViewer.zoomLevel', { percent })}</span>
          <button type="button" disabled={!shown} onClick={() => pan.current?.zoomIn()}>{t('mermaidViewer.zoomIn')}</button>
          <button type="button" disabled={!shown} onClick={() => pan.current?.fit()}>{t('mermaidViewer.fit')}</button>
          <button type="button" disabled={!shown} onClick={() => pan.current?.reset()}>{t('mermaidViewer.reset')}</button>
          <button type="button" title={t('mermaidViewer.copyTitle')} onClick={copy}>{t(copied ? 'mermaidViewer.copied' : 'mermaidViewer.copy')}</button>
          <div className="mermaid-viewer__menu">
            <button
              ref={exportButton}
              type="button"
              aria-haspopup="menu"
              aria-expanded={menuOpen}
              disabled={!shown || saving}
              onClick={() => setMenuOpen((open) => !open)}
            >
              {t(saving ? 'mermaidViewer.saving' : 'mermaidViewer.export')}
            </button>
            <DropdownMenu.Root open={menuOpen} onOpenChange={setMenuOpen} modal={false}>
              {/* The menu is placed at the Export button, which opens and closes it itself. */}
              <DropdownMenu.Trigger asChild>
                <span className="mermaid-viewer__menu-anchor" aria-hidden="true" tabIndex={-1} />
              </DropdownMenu.Trigger>
              <DropdownMenu.Portal>
                <DropdownMenu.Content
                  className="mermaid-viewer__menu-list"
                  side="bottom"
                  align="end"
                  sideOffset={4}
                  onInteractOutside={(event) => {
                    if (exportButton.current?.contains(event.target as Node)) event.preventDefault();
                  }}
                  onCloseAutoFocus={(event) => {
                    event.preventDefault();
                    exportButton.current?.focus();
                  }}
                >
                  {DIAGRAM_FORMATS.map(({ format }) => (
                    <DropdownMenu.Item key={format} className="mermaid-viewer__menu-item" onSelect={() => void save(format)}>
                      {t(`mermaidViewer.formats.${format}`)}
                    </DropdownMenu.Item>
                  ))}
                </DropdownMenu.Content>
              </DropdownMenu.Portal>
            </DropdownMenu.Root>
          </div>
          <button type="button" onClick={() => close('button')}>{t('mermaidViewer.close')}</button>
          {presentation === 'window' && <WindowPinButton showLabel={false} paletteCommand />}
        </div>
      </header>
      {status && (
        <p className={`mermaid-viewer__status mermaid-viewer__status--${status.kind}`} role={status.kind === 'error' ? 'alert' : 'status'}>{status.text}</p>
      )}
      <div className="mermaid-viewer__body">
        {props.body}
        {view.kind === 'loading' && <p className="mermaid-viewer__note">{t('mermaidViewer.rendering')}</p>}
        {view.kind === 'failed' && (
          <div className="mermaid-viewer__error" role="alert">
            <p>{t('mermaidViewer.renderFailed')}</p>
            <pre>{view.error}</pre>
          </div>
        )}
        {view.kind === 'shown' && (
          <SvgInteractive ref={pan} svg={view.svg} config={{ ...VIEWER_PAN_ZOOM, ...props.panZoom }} autoFit
            ariaLabel={props.ariaLabel ?? t('mermaidViewer.label')}
            onZoom={(scale) => setPercent(Math.round(scale * 100))} onMount={(svg) => latest.current.onDiagramMounted?.(svg)} />
        )}
      </div>
      {props.footer && <footer className="mermaid-viewer__footer">{props.footer}</footer>}
    </div>
  );

  if (presentation !== 'dialog') return shell;
  return (
    <div className="mermaid-viewer-overlay" data-testid="mermaid-viewer-overlay" onClick={(e) => e.target === e.currentTarget && close('backdrop')}>
      {shell}
    </div>
  );
}
