// Command requests: cancelable window events by which menus, the palette and native menu items
// reach a card, a selection, a column or the board. The one receiver that acts cancels the
// event, which tells the sender that the command was handled.

export const ITEM_COMMAND_REQUEST = 'tessmarch:item-command-request';
export const SELECTION_COMMAND_REQUEST = 'tessmarch:selection-command-request';
export const COLUMN_COMMAND_REQUEST = 'tessmarch:column-command-request';
export const BOARD_COMMAND_REQUEST = 'tessmarch:board-command-request';

export const COLUMN_COMMANDS = [
  'rename', 'cut', 'copy', 'pasteLeft', 'pasteRight', 'duplicateLeft', 'duplicateRight', 'addLeft', 'addRight',
  'moveLeft', 'moveRight', 'moveFirst', 'moveLast', 'addTop', 'addBottom', 'pasteTop', 'pasteBottom', 'aiDraft',
  'aiAsk', 'delete', 'export',
] as const;
export type ColumnCommand = (typeof COLUMN_COMMANDS)[number];

export const SELECTION_COMMANDS = [
  'aiEdit', 'aiAsk', 'copyCards', 'copyText', 'cut', 'merge', 'createGroup', 'duplicateSelected', 'setCollapseMarker',
  'moveArchive', 'moveTo', 'delete',
] as const;
export type SelectionCommand = (typeof SELECTION_COMMANDS)[number];

export interface ItemCommandRequest {
  itemId: string;
  command: string;
  /** The destination column of `moveTo`. */
  columnIndex?: number;
}

export interface SelectionCommandRequest {
  command: SelectionCommand | string;
  columnIndex?: number;
}

export interface ColumnCommandRequest {
  columnId: string;
  command: ColumnCommand | string;
}

export interface BoardCommandRequest {
  command: string;
  [field: string]: unknown;
}

function send(name: string, detail: unknown, target: EventTarget): boolean {
  const event = new CustomEvent(name, { detail, cancelable: true });
  // dispatchEvent answers false exactly when a listener cancelled the event.
  return !target.dispatchEvent(event);
}

export const requestItemCommand = (detail: ItemCommandRequest, target: EventTarget = window) =>
  send(ITEM_COMMAND_REQUEST, detail, target);
export const requestSelectionCommand = (detail: SelectionCommandRequest, target: EventTarget = window) =>
  send(SELECTION_COMMAND_REQUEST, detail, target);
export const requestColumnCommand = (detail: ColumnCommandRequest, target: EventTarget = window) =>
  send(COLUMN_COMMAND_REQUEST, detail, target);
export const requestBoardCommand = (detail: BoardCommandRequest, target: EventTarget = window) =>
  send(BOARD_COMMAND_REQUEST, detail, target);

/**
 * Listens for one kind of request. The handler answers true when it acted; the event is then
 * cancelled, and a request another receiver already took is not offered to this one.
 */
export function onCommandRequest<T>(
  name: string,
  handler: (detail: T) => boolean,
  target: EventTarget = window,
): () => void {
  const listener = (event: Event) => {
    if (event.defaultPrevented || !(event instanceof CustomEvent)) return;
    const detail = event.detail as T;
    if (detail === null || typeof detail !== 'object') return;
    if (handler(detail)) event.preventDefault();
  };
  target.addEventListener(name, listener);
  return () => target.removeEventListener(name, listener);
}

/** A card's receiver: only requests naming its id reach the handler. */
export function onItemCommandRequest(
  itemId: () => string,
  handler: (detail: ItemCommandRequest) => boolean,
  target: EventTarget = window,
): () => void {
  return onCommandRequest<ItemCommandRequest>(
    ITEM_COMMAND_REQUEST,
    (detail) => detail.itemId === itemId() && typeof detail.command === 'string' && handler(detail),
    target,
  );
}

export function onColumnCommandRequest(
  columnId: () => string,
  handler: (detail: ColumnCommandRequest) => boolean,
  target: EventTarget = window,
): () => void {
  return onCommandRequest<ColumnCommandRequest>(
    COLUMN_COMMAND_REQUEST,
    (detail) => detail.columnId === columnId() && typeof detail.command === 'string' && handler(detail),
    target,
  );
}

export const onSelectionCommandRequest = (handler: (detail: SelectionCommandRequest) => boolean, target: EventTarget = window) =>
  onCommandRequest(SELECTION_COMMAND_REQUEST, handler, target);

export const onBoardCommandRequest = (handler: (detail: BoardCommandRequest) => boolean, target: EventTarget = window) =>
  onCommandRequest(BOARD_COMMAND_REQUEST, handler, target);
