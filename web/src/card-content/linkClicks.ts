// Links in card content never navigate the window: web links go to the desktop's browser,
// internal links to the caller and anchors scroll within the page.
import type { MouseEvent as ReactMouseEvent } from 'react';
import { revealAnchor } from './anchors';
import type { CardContentServices } from './types';
import { classifyUrl } from './urlFilter';

export function handleContentClick(
  event: ReactMouseEvent<HTMLElement>,
  services: Pick<CardContentServices, 'openExternalUrl'>,
  onInternalLink: ((target: string) => void) | undefined,
): void {
  if (event.defaultPrevented) return;
  const link = (event.target as Element).closest?.('a');
  if (!link || !event.currentTarget.contains(link)) return;
  // Whatever happens next, the webview itself must not follow the link.
  event.preventDefault();
  const href = link.getAttribute('href');
  if (href === null) return;
  switch (classifyUrl(href)) {
    case 'external':
      services.openExternalUrl(href.trim());
      break;
    case 'internal':
      // The parser writes `^` as `%5E`; callers get the target the writer typed.
      onInternalLink?.(href.trim().replace(/#%5e/i, '#^'));
      break;
    case 'anchor':
      revealAnchor(link, href.trim());
      break;
    default:
      break;
  }
}

/** Middle clicks would open a link in a new view; they are refused the same way. */
export function refuseAuxClick(event: ReactMouseEvent<HTMLElement>): void {
  if ((event.target as Element).closest?.('a')) event.preventDefault();
}
