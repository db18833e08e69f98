// In-page anchors inside card content: scroll to the target, open its folds, mark it briefly.

export const ANCHOR_HIGHLIGHT_MS = 1600;
export const ANCHOR_HIGHLIGHT_CLASS = 'kanban-anchor-highlight';

function findTarget(from: Element, id: string): HTMLElement | null {
  const root = from.closest('[data-card-content]');
  const escaped = typeof CSS !== 'undefined' && CSS.escape ? CSS.escape(id) : id.replace(/[^\w-]/g, '\\$&');
  const inside = root?.querySelector<HTMLElement>(`#${escaped}`);
  return inside ?? from.ownerDocument.getElementById(id);
}

export function revealAnchor(from: Element, hash: string): boolean {
  const target = findTarget(from, decodeURIComponent(hash.replace(/^#/, '')));
  if (!target) return false;
  for (let fold = target.closest('details'); fold; fold = fold.parentElement?.closest('details') ?? null) {
    if (!fold.open) fold.open = true;
  }
  target.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
  if (!target.hasAttribute('tabindex')) target.setAttribute('tabindex', '-1');
  target.focus({ preventScroll: true });
  target.classList.add(ANCHOR_HIGHLIGHT_CLASS);
  setTimeout(() => target.classList.remove(ANCHOR_HIGHLIGHT_CLASS), ANCHOR_HIGHLIGHT_MS);
  return true;
}
