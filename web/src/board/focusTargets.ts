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
