// The window events addressed to one card: edit and paste requests (also those made before the
// card was shown), command requests, and the menu open, close and sync events.
import { useEffect, useRef } from 'react';
import { ITEM_PASTE_REQUEST, onItemCommandRequest, type ItemPasteRequest } from '../workspace-commands';
import {
  CLOSE_CARD_MENUS,
  ITEM_EDIT_REQUEST,
  MENU_SYNC,
  OPEN_CARD_MENU,
  listenWindow,
  takeQueuedEdit,
  type EditRequest,
  type OpenCardMenuRequest,
  type SyncDetail,
} from './cardEvents';
import type { CardCommand } from './cardMenuModel';
import { commandFromRequest } from './runCardCommand';

export interface CardRequestHandlers {
  edit: (request: EditRequest) => void;
  /** Answers whether the command acted. */
  command: (command: CardCommand) => boolean;
  openMenu: (point: { x: number; y: number }) => void;
  closeMenu: () => void;
}

export function useCardRequests(itemId: string, readOnly: boolean, handlers: CardRequestHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const queued = takeQueuedEdit(itemId);
    if (queued) latest.current.edit(queued);
    const stops = [
      listenWindow<EditRequest>(ITEM_EDIT_REQUEST, (detail, event) => {
        if (detail?.itemId !== itemId) return;
        event.preventDefault();
        latest.current.edit(detail);
      }),
      listenWindow<ItemPasteRequest>(ITEM_PASTE_REQUEST, (detail, event) => {
        if (detail?.itemId !== itemId || readOnly) return;
        event.preventDefault();
        latest.current.edit({ itemId, paste: true });
      }),
      onItemCommandRequest(
        () => itemId,
        (detail) => {
          const command = commandFromRequest(detail);
          return command ? latest.current.command(command) : false;
        },
      ),
      listenWindow<OpenCardMenuRequest>(OPEN_CARD_MENU, (detail) => {
        if (detail?.itemId === itemId && detail.anchorPoint) latest.current.openMenu(detail.anchorPoint);
      }),
      listenWindow(CLOSE_CARD_MENUS, () => latest.current.closeMenu()),
      listenWindow<SyncDetail>(MENU_SYNC, (detail) => {
        if (detail?.ownerId !== itemId) latest.current.closeMenu();
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [itemId, readOnly]);
}
