import { describe, expect, it } from 'vitest';
import type { AiRequest } from './requests';
import { createWorkspaceStore } from './workspaceStore';

const ask = (cardIds: string[]): AiRequest => ({ mode: 'answer', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: cardIds[0] ?? null, cardIds });

describe('the AI panel tabs', () => {
  it('keeps the earlier Ask in the history when the panel asks again, and clears it for an Ask from elsewhere', () => {
    const store = createWorkspaceStore();
    store.open(ask(['a']), { fromSelectionAction: true });
    store.open(ask(['b']), { fromSelectionAction: true });
    const tab = store.getState().tabs.answer;
    expect(tab.current?.selectionIds).toEqual(['b']);
    expect(tab.history.map((o) => o.selectionIds)).toEqual([['a']]);

    store.showHistory('answer', tab.history[0]!.id);
    expect(store.getState().tabs.answer.current?.selectionIds).toEqual(['a']);
    expect(store.getState().tabs.answer.history.map((o) => o.selectionIds)).toEqual([['b']]);

    store.open(ask(['c']));
    expect(store.getState().tabs.answer.history).toEqual([]);
    expect(store.getState().tabs.answer.current?.selectionIds).toEqual(['c']);
  });

  it('shows the tab of the opened request and keeps other tabs', () => {
    const store = createWorkspaceStore();
    store.open(ask(['a']));
    store.open({ mode: 'rewrite', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: 'a', cardIds: ['a'] });
    expect(store.getState()).toMatchObject({ visible: true, active: 'rewrite' });
    expect(store.getState().tabs.answer.current).not.toBeNull();
  });

  it('drops every request on another document and makes Ask active', () => {
    const store = createWorkspaceStore();
    store.open({ mode: 'edit', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: 'a', cardIds: ['a'] });
    store.reset();
    expect(store.getState().active).toBe('answer');
    expect(Object.values(store.getState().tabs).every((t) => t.current === null && t.history.length === 0)).toBe(true);
  });

  it('opens nothing when a full-screen surface declines to make room', () => {
    const store = createWorkspaceStore({ mayShow: () => false });
    store.open(ask(['a']));
    store.toggle();
    expect(store.getState().visible).toBe(false);
    expect(store.getState().tabs.answer.current).toBeNull();
  });
});
