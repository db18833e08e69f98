// The remembered open state of story-group and heading folds, one store per window's document.
// Nothing is persisted: the store lives as long as the document does.

import { HEADING_DISCLOSURE_EVENT } from '../story-cues/events';

export { HEADING_DISCLOSURE_EVENT };

type Listener = () => void;

export function foldScope(prefix: string, cardId: string): string {
  return `${prefix}:${cardId}`;
}

function cardIdOfScope(scope: string): string {
  const colon = scope.indexOf(':');
  return colon === -1 ? scope : scope.slice(colon + 1);
}

const isHeadingKey = (key: string) => key.startsWith('heading:');

export class FoldStore {
  private readonly folds = new Map<string, Map<string, boolean>>();
  private readonly headingDefaults = new Map<string, boolean>();
  private readonly listeners = new Map<string, Map<string, Set<Listener>>>();

  isOpen(scope: string, key: string): boolean {
    const stored = this.folds.get(scope)?.get(key);
    if (stored !== undefined) return stored;
    if (isHeadingKey(key)) return this.headingDefaults.get(cardIdOfScope(scope)) ?? true;
    return true;
  }

  setOpen(scope: string, key: string, open: boolean): void {
    const before = this.isOpen(scope, key);
    let scoped = this.folds.get(scope);
    if (!scoped) this.folds.set(scope, (scoped = new Map()));
    scoped.set(key, open);
    if (before !== open) this.notify(scope, key);
  }

  /** Every heading of these cards follows the new default; their remembered heading folds go. */
  setHeadingDefault(cardIds: readonly string[], open: boolean): void {
    const ids = new Set(cardIds);
    for (const id of ids) this.headingDefaults.set(id, open);
    for (const [scope, scoped] of this.folds) {
      if (!ids.has(cardIdOfScope(scope))) continue;
      for (const key of [...scoped.keys()]) if (isHeadingKey(key)) scoped.delete(key);
    }
    for (const [scope, byKey] of this.listeners) {
      if (!ids.has(cardIdOfScope(scope))) continue;
      for (const key of [...byKey.keys()]) if (isHeadingKey(key)) this.notify(scope, key);
    }
  }

  /** Called when a card renders: folds it no longer has are forgotten. */
  retainKeys(scope: string, keys: readonly string[]): void {
    const scoped = this.folds.get(scope);
    if (!scoped) return;
    const keep = new Set(keys);
    for (const key of [...scoped.keys()]) if (!keep.has(key)) scoped.delete(key);
  }

  /** Called when the boards change: state of cards that no longer exist is forgotten. */
  retainCards(cardIds: Iterable<string>): void {
    const keep = new Set(cardIds);
    for (const id of [...this.headingDefaults.keys()]) if (!keep.has(id)) this.headingDefaults.delete(id);
    for (const scope of [...this.folds.keys()]) if (!keep.has(cardIdOfScope(scope))) this.folds.delete(scope);
  }

  subscribe(scope: string, key: string, listener: Listener): () => void {
    let byKey = this.listeners.get(scope);
    if (!byKey) this.listeners.set(scope, (byKey = new Map()));
    let set = byKey.get(key);
    if (!set) byKey.set(key, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) byKey.delete(key);
      if (byKey.size === 0) this.listeners.delete(scope);
    };
  }

  /** Listens for the window's heading-disclosure requests; returns the way to stop. */
  attachTo(target: EventTarget): () => void {
    const handler = (event: Event) => {
      const detail = (event as CustomEvent<{ cardIds?: unknown; open?: unknown }>).detail;
      if (!detail || !Array.isArray(detail.cardIds) || typeof detail.open !== 'boolean') return;
      this.setHeadingDefault(detail.cardIds.filter((id): id is string => typeof id === 'string'), detail.open);
    };
    target.addEventListener(HEADING_DISCLOSURE_EVENT, handler);
    return () => target.removeEventListener(HEADING_DISCLOSURE_EVENT, handler);
  }

  private notify(scope: string, key: string): void {
    for (const listener of [...(this.listeners.get(scope)?.get(key) ?? [])]) listener();
  }
}
