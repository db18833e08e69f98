// Where focus goes back to after a menu closes, also for a dialog one of its entries opened:
// the menu is gone by the time the dialog closes, so the dialog asks for the menu's own target.

const menuTargets = new WeakMap<Element, () => Element | null>();

export function registerMenuReturn(panel: Element, target: () => Element | null): () => void {
  menuTargets.set(panel, target);
  return () => menuTargets.delete(panel);
}

/** The element focus should return to, given what has focus now. */
export function focusOrigin(active: Element | null): Element | null {
  const panel = active?.closest('[data-menu-panel]');
  const target = panel ? menuTargets.get(panel)?.() : undefined;
  return target ?? active;
}
