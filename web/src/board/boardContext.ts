// Where focus and events are in the workspace, as the board's keyboard and menu routing sees it.
import { isTextEntryElement } from '../shortcuts';

export const COLUMNS_AREA_ATTRIBUTE = 'data-columns-area';

const inside = (element: Element | null | undefined, selector: string) => !!element && typeof element.closest === 'function' && element.closest(selector) !== null;

export function activeElement(): Element | null {
  return typeof document === 'undefined' ? null : document.activeElement;
}

const DIALOG = '[role="dialog"], [role="alertdialog"]';
const MENU = '[role="menu"], [data-menu-backdrop]';
const DIALOG_OR_MENU = `${DIALOG}, ${MENU}`;

/** A dialog or alert dialog is open somewhere in the page. */
export function dialogShown(): boolean {
  return typeof document !== 'undefined' && document.querySelector(DIALOG) !== null;
}

/** A menu is open somewhere in the page. */
export function menuShown(): boolean {
  return typeof document !== 'undefined' && document.querySelector(MENU) !== null;
}

/** The nearest dialog, alert dialog or menu around the element, if any. */
export function dialogOrMenuAround(element: Element | null | undefined): Element | null {
  return element && typeof element.closest === 'function' ? element.closest(DIALOG_OR_MENU) : null;
}

/** A dialog, alert dialog or menu holds the element. */
export function inDialogOrMenu(element: Element | null | undefined): boolean {
  return dialogOrMenuAround(element) !== null;
}

/** A workspace tool (find and replace, panels) holds the element. */
export function inWorkspaceTool(element: Element | null | undefined): boolean {
  return inside(element, '[data-workspace-tool]');
}

export function inColumnsArea(element: Element | null | undefined): boolean {
  return inside(element, `[${COLUMNS_AREA_ATTRIBUTE}]`);
}

export function inSidePanel(element: Element | null | undefined): boolean {
  return inside(element, '[data-board-panel]');
}

/** An inline card editor holds the element. */
export function inInlineEditor(element: Element | null | undefined): boolean {
  return inside(element, '[data-file-draft-editor], [data-card-editor]');
}

/** Some modal surface or dialog is open over the page. */
export function modalOpen(): boolean {
  return typeof document !== 'undefined' && document.querySelector('[aria-modal="true"], [data-in-window-surface]') !== null;
}

export function inTextEntry(element: Element | null | undefined): boolean {
  return isTextEntryElement(element ?? null);
}
