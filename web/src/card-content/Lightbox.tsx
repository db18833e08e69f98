// The full-window image view with its reveal and copy actions.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type SyntheticEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { ModalSurface } from '../ui';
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
  const menuRef = useRef<HTMLDivElement | null>(null);
  const [menuPanel, setMenuPanel] = useState<HTMLDivElement | null>(null);
  const attachMenu = useCallback((panel: HTMLDivElement | null) => {
    menuRef.current = panel;
    setMenuPanel(panel);
  }, []);
  const press = useRef<{ x: number; y: number; timer: ReturnType<typeof setTimeout> } | null>(null);

  // The menu opens on its first entry, as every context menu does, however it was opened.
  useEffect(() => {
    menuPanel?.querySelector<HTMLElement>('[role="menuitem"]')?.focus({ preventScroll: true });
  }, [menuPanel]);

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

  // React passes events up through portals: presses and menus in the view must not reach the card
  // it was opened from, whose own menu and drag would answer them.
  const keep = (event: SyntheticEvent) => event.stopPropagation();
  return (
    <span className="kanban-lightbox-events" onPointerDown={keep} onMouseDown={keep} onClick={keep} onDoubleClick={keep} onContextMenu={keep}>
      <ModalSurface
        className="kanban-lightbox"
        aria-label={t('cardContent.lightbox.dialog')}
        onClose={onClose}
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
          <DropdownMenu.Root open modal={false} onOpenChange={(open) => open || setMenu(null)}>
            {/* The menu opens at the pressed point. */}
            <DropdownMenu.Trigger asChild>
              <span className="kanban-lightbox-menu-origin" aria-hidden="true" tabIndex={-1} style={{ left: menu.x, top: menu.y }} />
            </DropdownMenu.Trigger>
            <DropdownMenu.Portal>
              <DropdownMenu.Content
                ref={attachMenu}
                className="kanban-lightbox-menu"
                aria-label={t('cardContent.lightbox.menu')}
                aria-labelledby={undefined}
                side="bottom"
                align="start"
                collisionPadding={8}
                loop
                // Escape closes the whole view, as it does without the menu.
                onEscapeKeyDown={(event) => {
                  event.preventDefault();
                  onClose();
                }}
                onCloseAutoFocus={(event) => {
                  event.preventDefault();
                  imageRef.current?.closest<HTMLElement>('[role="dialog"]')?.focus();
                }}
              >
                {revealKey && (
                  <DropdownMenu.Item className="kanban-lightbox-menu-item" onSelect={() => services.revealPath(filePath!)}>
                    {t(revealKey)}
                  </DropdownMenu.Item>
                )}
                {/* The menu stays open while the entry tells how the copy went. */}
                <DropdownMenu.Item
                  className="kanban-lightbox-menu-item"
                  onSelect={(event) => {
                    event.preventDefault();
                    copy();
                  }}
                >
                  {copyState === 'copied'
                    ? t('cardContent.lightbox.copied')
                    : copyState === 'failed'
                      ? t('cardContent.lightbox.copyFailed')
                      : t('cardContent.lightbox.copyImage')}
                </DropdownMenu.Item>
              </DropdownMenu.Content>
            </DropdownMenu.Portal>
          </DropdownMenu.Root>
        )}
      </ModalSurface>
    </span>
  );
}
