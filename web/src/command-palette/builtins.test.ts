import { afterEach, describe, expect, it, vi } from 'vitest';
import { documentFrom } from '../editing/testDocuments';
import { onItemCommandRequest } from '../workspace-commands';
import { builtInCommands } from './builtins';
import { testContext } from './testing';

const doc = documentFrom('# Plot\n\n## Ideas\n\n* first\n* second\n\n## Done\n\n## Archive\n');
const focused = { boards: doc.boards, documentHandle: { kind: 'path' as const, path: '/x.md' }, activePanel: 'main' as const, focusedColumnIndex: 0, focusedItemIndex: 1 };

describe('built-in commands', () => {
  const stops: Array<() => void> = [];
  afterEach(() => stops.splice(0).forEach((s) => s()));
  const find = (id: string, ctx = testContext(focused)) => builtInCommands(ctx).find((c) => c.id === id)!;

  it('a card command for a card nobody shows toasts that it is not on screen', () => {
    const notify = vi.fn();
    const ctx = { ...testContext(focused), notify };
    find('card.copyText', ctx).run(ctx);
    expect(notify).toHaveBeenCalledWith('That card or column is not on screen. Scroll to it and try again.');
  });

  it('a card on screen takes its command, and nothing is toasted', () => {
    const notify = vi.fn();
    const seen: string[] = [];
    const cardId = doc.boards[0]!.columns[0]!.items[1]!.id;
    stops.push(onItemCommandRequest(() => cardId, (detail) => (seen.push(detail.command), true)));
    const ctx = { ...testContext(focused), notify };
    find('card.copyText', ctx).run(ctx);
    expect(seen).toEqual(['copyText']);
    expect(notify).not.toHaveBeenCalled();
  });

  it.each([
    { what: 'changes are refused read-only', id: 'card.cut', state: { readOnly: true }, available: false },
    { what: 'copying still works read-only', id: 'card.copyText', state: { readOnly: true }, available: true },
    { what: 'card commands need a focused card', id: 'card.copyText', state: { focusedItemIndex: null }, available: false },
    { what: 'card commands need the main panel', id: 'card.copyText', state: { activePanel: 'boards' as const }, available: false },
    { what: 'undo needs something to undo', id: 'undo', state: {}, available: false },
  ])('$what', ({ id, state, available }) => {
    const ctx = testContext({ ...focused, ...state });
    expect(find(id, ctx).isAvailable(ctx)).toBe(available);
  });

  it('switching boards offers every board, the active one disabled', () => {
    const ctx = testContext(focused);
    const subs = find('switchToBoard', ctx).subCommands!(ctx);
    expect(subs.map((s) => [s.title, s.isAvailable(ctx)])).toEqual([['Switch to board: Plot', false]]);
  });

  it('moving the focused card runs its move on the board', () => {
    const dispatch = vi.fn();
    const ctx = { ...testContext(focused), dispatch };
    find('moveItemUp', ctx).run(ctx);
    expect(dispatch).toHaveBeenCalledWith(expect.objectContaining({ type: expect.stringMatching(/MOVE|REORDER/) }));
  });
});
