// The full-window image view with its reveal and copy actions.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { PLATFORM, type Platform } from '../windows/platform';
import { useCardContentServices } from './services';

export const LONG_PRESS_MS = 450;
export const LONG_PRESS_SLOP_PX = 8;
const COPIED_MS = 700;
const COPY_FAILED_MS = 1800;

export function revealLabelKey(platform: Platform): string | null {
  switch (platform) {
    case 'macos':
      return 'cardContent.lightbox.openInFinder';
    case 'windows':
      return 'cardContent.lightbox.openInExplorer';
    case 'linux':
      return 'cardContent.lightbox.openInFiles';
    case 'ios':
    case 'android':
      return null;
    default:
      return 'cardContent.lightbox.openInFileManager';
  }
}

async function copyImagePixels(image: HTMLImageElement): Promise<void> {
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  if (!context || canvas.width === 0) throw new Error('no image');
  context.drawImage(image, 0, 0);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob || typeof ClipboardItem === 'undefined') throw new Error('no clipboard');
  await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
}

export interface LightboxProps {
  src: string;
  alt: string;
  /** The local file behind the image; only local files can be revealed. */
  filePath?: string;
  onClose(): void;
  platform?: Platform;
}

export function Lightbox({ src, alt, filePath, onClose, platform = PLATFORM }: LightboxProps) {
  const { t } = useTranslation();
  const services = useCardContentServices();
  const [menu, setMenu] = useState<{ x: number; y: number } | null>(null);
  const [copyState, setCopyState] = useState<'idle' | 'copied' | 'failed'>('idle');
  const imageRef = useRef<HTMLImageElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const press = useRef<{ x: number; y: number; timer: ReturnType<typeof setTimeout> } | null>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [onClose]);

  useEffect(() => {
    if (copyState === 'idle') return;
    const timer = setTimeout(() => setCopyState('idle'), copyState === 'copied' ? COPIED_MS : COPY_FAILED_MS);
    return () => clearTimeout(timer);
  }, [copyState]);

  const cancelPress = () => {
    if (press.current) clearTimeout(press.current.timer);
    press.current = null;
  };
  const onPointerDown = (event: ReactPointerEvent) => {
    if (event.pointerType !== 'touch' && event.pointerType !== 'pen') return;
    const { clientX: x, clientY: y } = event;
    cancelPress();
    press.current = { x, y, timer: setTimeout(() => setMenu({ x, y }), LONG_PRESS_MS) };
  };
  const onPointerMove = (event: ReactPointerEvent) => {
    const p = press.current;
    if (p && Math.hypot(event.clientX - p.x, event.clientY - p.y) > LONG_PRESS_SLOP_PX) cancelPress();
  };

  const revealKey = filePath ? revealLabelKey(platform) : null;
  const copy = () => {
    const image = imageRef.current;
    if (!image) return;
    copyImagePixels(image).then(() => setCopyState('copied'), () => setCopyState('failed'));
  };

  return createPortal(
    <div
      className="kanban-lightbox"
      role="dialog"
      aria-modal="true"
      aria-label={t('cardContent.lightbox.dialog')}
      onClick={(event) => {
        if (menuRef.current?.contains(event.target as Node)) return;
        onClose();
      }}
    >
      <button type="button" className="kanban-lightbox-close" aria-label={t('cardContent.lightbox.close')}
        onClick={(event) => {
          event.stopPropagation();
          onClose();
        }}>
        ×
      </button>
      <img
        ref={imageRef}
        src={src}
        alt={alt}
        onContextMenu={(event) => {
          event.preventDefault();
          setMenu({ x: event.clientX, y: event.clientY });
        }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={cancelPress}
        onPointerCancel={cancelPress}
      />
      {menu && (
        <div ref={menuRef} className="kanban-lightbox-menu" role="menu" aria-label={t('cardContent.lightbox.menu')} style={{ left: menu.x, top: menu.y }}>
          {revealKey && (
            <button type="button" role="menuitem" onClick={() => services.revealPath(filePath!)}>
              {t(revealKey)}
            </button>
          )}
          <button type="button" role="menuitem" onClick={copy}>
            {copyState === 'copied'
              ? t('cardContent.lightbox.copied')
              : copyState === 'failed'
                ? t('cardContent.lightbox.copyFailed')
                : t('cardContent.lightbox.copyImage')}
          </button>
        </div>
      )}
    </div>,
    document.body,
  );
}
