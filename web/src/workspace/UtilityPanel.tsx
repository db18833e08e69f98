// The Read View or count inspector inside the window: a resizable side panel, or on a narrow
// window a full-screen view or a bottom sheet.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useRef, useState, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CountInspectorPanel } from '../counts/CountInspectorPanel';
import { ReadSurfaceHost } from '../read-window/ReadSurfaceHost';
import { INSPECTOR_PANEL_WIDTH, READ_PANEL_WIDTH, readPanelWidth, storePanelWidth, clampWidth } from './panelWidths';
import { surfacePlacement } from './presentation';
import { useSurfaces } from './SurfaceProvider';
import type { UtilityRequest } from './surfaceRequest';
import { separatorKeyWidth, sheetDragStep, sheetKeyStep, type SheetSnap, type SheetStep } from './utilityPanelKeys';

function UtilityContent({ request }: { request: UtilityRequest }) {
  const { closeUtilitySurface } = useSurfaces();
  if (request.kind === 'countInspector') return <CountInspectorPanel />;
  return <ReadSurfaceHost onClose={closeUtilitySurface} />;
}

function SidePanel({ request, onClose }: { request: UtilityRequest; onClose: () => void }) {
  const { t } = useTranslation();
  const rule = request.kind === 'read' ? READ_PANEL_WIDTH : INSPECTOR_PANEL_WIDTH;
  const [width, setWidth] = useState(() => readPanelWidth(rule));
  const drag = useRef<{ x: number; width: number } | null>(null);
  const apply = (next: number) => {
    setWidth(next);
    storePanelWidth(rule, next);
  };
  const onKey = (event: KeyboardEvent) => {
    const next = separatorKeyWidth(event.key, width, rule);
    if (next === null) return;
    event.preventDefault();
    apply(next);
  };
  const onPointerDown = (event: PointerEvent) => {
    drag.current = { x: event.clientX, width };
    (event.target as Element).setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent) => {
    if (!drag.current) return;
    apply(clampWidth(drag.current.width + (drag.current.x - event.clientX), rule));
  };
  return (
    <aside className="utility-panel" style={{ width }} aria-label={t(`surface.utility.${request.kind}`)}>
      <div
        className="utility-separator"
        role="separator"
        aria-orientation="vertical"
        aria-valuemin={rule.min}
        aria-valuemax={rule.max}
        aria-valuenow={width}
        aria-label={t('surface.resizePanel')}
        tabIndex={0}
        onKeyDown={onKey}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={() => {
          drag.current = null;
        }}
      />
      <div className="utility-panel-body">
        <button type="button" className="surface-close" onClick={onClose}>
          {t('common.close')}
        </button>
        <UtilityContent request={request} />
      </div>
    </aside>
  );
}

/**
 * A sheet or full-screen view on Radix's dialog, without its modality: the board stays usable,
 * focus stays where it is when it opens, presses elsewhere leave it open, and Escape closes it
 * only from inside.
 */
function UtilityLayer({ className, label, onClose, children }: { className: string; label: string; onClose: () => void; children: ReactNode }) {
  const content = useRef<HTMLDivElement>(null);
  return (
    <RadixDialog.Root open modal={false} onOpenChange={(open) => open || onClose()}>
      <RadixDialog.Content
        ref={content}
        className={className}
        aria-label={label}
        aria-describedby={undefined}
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => event.preventDefault()}
        onInteractOutside={(event) => event.preventDefault()}
        onEscapeKeyDown={(event) => {
          event.preventDefault();
          if (event.isComposing) return;
          if (event.target instanceof Node && content.current?.contains(event.target)) onClose();
        }}
      >
        {children}
      </RadixDialog.Content>
    </RadixDialog.Root>
  );
}

function BottomSheet({ request, onClose }: { request: UtilityRequest; onClose: () => void }) {
  const { t } = useTranslation();
  const [snap, setSnap] = useState<SheetSnap>('medium');
  const start = useRef<number | null>(null);
  const step = (next: SheetStep | null) => {
    if (next === null) return;
    if (next === 'close') onClose();
    else setSnap(next);
  };
  return (
    <UtilityLayer className={`utility-sheet is-${snap}`} label={t(`surface.utility.${request.kind}`)} onClose={onClose}>
      <button
        type="button"
        className="utility-sheet-handle"
        aria-label={t('surface.sheetHandle')}
        onKeyDown={(event) => {
          const next = sheetKeyStep(event.key, snap);
          // Escape is the layer's.
          if (next === null || event.key === 'Escape') return;
          event.preventDefault();
          step(next);
        }}
        onPointerDown={(event) => {
          start.current = event.clientY;
        }}
        onPointerUp={(event) => {
          if (start.current !== null) step(sheetDragStep(event.clientY - start.current, snap));
          start.current = null;
        }}
      />
      <UtilityContent request={request} />
    </UtilityLayer>
  );
}

function FullScreenUtility({ request, onClose }: { request: UtilityRequest; onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <UtilityLayer className="surface-container is-fullScreen" label={t(`surface.utility.${request.kind}`)} onClose={onClose}>
      <button type="button" className="surface-close" onClick={onClose}>
        {t('common.close')}
      </button>
      <UtilityContent request={request} />
    </UtilityLayer>
  );
}

/** Shown while a document is open and a utility surface is set. */
export function UtilityPanel() {
  const { utilitySurface, widthClass, closeUtilitySurface, workspaceRevision } = useSurfaces();
  if (!utilitySurface) return null;
  const placement = surfacePlacement(utilitySurface.kind, widthClass);
  const key = `${utilitySurface.kind}:${workspaceRevision}`;
  if (placement === 'sidePanel') return <SidePanel key={key} request={utilitySurface} onClose={closeUtilitySurface} />;
  if (placement === 'bottomSheet') return <BottomSheet key={key} request={utilitySurface} onClose={closeUtilitySurface} />;
  return <FullScreenUtility key={key} request={utilitySurface} onClose={closeUtilitySurface} />;
}
