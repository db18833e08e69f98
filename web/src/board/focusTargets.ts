// Moving keyboard focus to a column or a card of the board after the state says where it is.

export function columnElement(columnIndex: number, root: ParentNode = document): HTMLElement | null {
  return root.querySelector<HTMLElement>(`[data-board-column][data-column-index="${columnIndex}"]`);
}

export function cardFocusElement(columnIndex: number, itemIndex: number, root: ParentNode = document): HTMLElement | null {
  const column = columnElement(columnIndex, root);
  const card = column?.querySelector<HTMLElement>(`[data-card-id][data-item-index="${itemIndex}"]`);
  if (!card) return null;
  return card.querySelector<HTMLElement>('[data-card-root], [tabindex]') ?? card;
}

/** Whether the keyboard focus may go to the board's focused place: it sits nowhere, or on a card
 *  or column of the board other than that place (which then shows the focus twice). Editors,
 *  fields, buttons, menus, dialogs and the side panels keep it. */
export function focusMayMove(area: HTMLElement | null, columnIndex: number, itemIndex: number | null): boolean {
  const focus = document.activeElement;
  if (!focus || focus === document.body) return true;
  if (!area?.contains(focus) || focus.closest('[data-board-panel], [data-outline], [role="dialog"], [role="alertdialog"], input, textarea, [contenteditable="true"]')) return false;
  if (!focus.matches('[data-card-root], [data-board-column]')) return false;
  const target = (itemIndex === null ? null : cardFocusElement(columnIndex, itemIndex, area)) ?? columnElement(columnIndex, area);
  return focus !== target;
}

/** Focuses the card (or the column when there is none) on the next frame, once it is drawn;
 *  `stillWanted` is asked again then, as focus may have moved on meanwhile. */
export function focusBoardTarget(columnIndex: number, itemIndex: number | null, stillWanted: () => boolean = () => true): void {
  requestAnimationFrame(() => {
    if (!stillWanted()) return;
    const target = (itemIndex === null ? null : cardFocusElement(columnIndex, itemIndex)) ?? columnElement(columnIndex);
    if (!target) return;
    target.focus({ preventScroll: true });
    target.scrollIntoView?.({ block: 'nearest', inline: 'nearest', behavior: 'smooth' });
  });
}
