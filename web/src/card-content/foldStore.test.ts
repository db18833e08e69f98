import { describe, expect, it, vi } from 'vitest';
import { FoldStore, foldScope, HEADING_DISCLOSURE_EVENT } from './foldStore';

const scope = foldScope('board', 'card-1');

describe('the fold store', () => {
  it('defaults to open and remembers what is set', () => {
    const store = new FoldStore();
    expect(store.isOpen(scope, 'group:x')).toBe(true);
    expect(store.isOpen(scope, 'heading:card/1:# A')).toBe(true);
    store.setOpen(scope, 'group:x', false);
    expect(store.isOpen(scope, 'group:x')).toBe(false);
    expect(store.isOpen(foldScope('board', 'card-2'), 'group:x')).toBe(true);
  });

  it('notifies a fold only when its state changes', () => {
    const store = new FoldStore();
    const listener = vi.fn();
    const other = vi.fn();
    store.subscribe(scope, 'group:x', listener);
    store.subscribe(scope, 'group:y', other);
    store.setOpen(scope, 'group:x', true);
    expect(listener).not.toHaveBeenCalled();
    store.setOpen(scope, 'group:x', false);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(other).not.toHaveBeenCalled();
  });

  it('applies the window event to heading folds of the named cards only', () => {
    const store = new FoldStore();
    const target = new EventTarget();
    const stop = store.attachTo(target);
    store.setOpen(scope, 'heading:a', true);
    store.setOpen(scope, 'group:g', false);
    const listener = vi.fn();
    store.subscribe(scope, 'heading:a', listener);
    target.dispatchEvent(new CustomEvent(HEADING_DISCLOSURE_EVENT, { detail: { cardIds: ['card-1'], open: false } }));
    expect(store.isOpen(scope, 'heading:a')).toBe(false);
    expect(store.isOpen(scope, 'heading:new')).toBe(false);
    expect(store.isOpen(scope, 'group:g')).toBe(false);
    expect(store.isOpen(foldScope('board', 'card-2'), 'heading:a')).toBe(true);
    expect(listener).toHaveBeenCalled();
    stop();
    target.dispatchEvent(new CustomEvent(HEADING_DISCLOSURE_EVENT, { detail: { cardIds: ['card-1'], open: true } }));
    expect(store.isOpen(scope, 'heading:new')).toBe(false);
  });

  it('forgets folds a card no longer has and cards that are gone', () => {
    const store = new FoldStore();
    store.setOpen(scope, 'group:old', false);
    store.setOpen(scope, 'group:kept', false);
    store.retainKeys(scope, ['group:kept']);
    expect(store.isOpen(scope, 'group:old')).toBe(true);
    expect(store.isOpen(scope, 'group:kept')).toBe(false);
    store.setHeadingDefault(['card-1'], false);
    store.retainCards(['card-9']);
    expect(store.isOpen(scope, 'group:kept')).toBe(true);
    expect(store.isOpen(scope, 'heading:x')).toBe(true);
  });
});
