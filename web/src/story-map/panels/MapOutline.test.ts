import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { DocumentSession } from '../../document-state';
import { initTranslations } from '../../i18n';
import type { OutlineNode } from '../../outline/tree';
import { REVEAL_LOCALLY_EVENT } from '../../reveal';
import { mapOutlineEdits, PENDING_OUTLINE_ERROR, revealEntryOnMap } from './MapOutline';

beforeAll(() => {
  initTranslations('en');
});

const entry = (extra: Partial<OutlineNode>): OutlineNode => ({ key: 'k', kind: 'card', label: 'x', children: [], boardId: 'b1', ...extra });

describe('the outline on the map', () => {
  let stop: (() => void) | null = null;
  afterEach(() => stop?.());

  function mapTakesReveals(): string[] {
    const shown: string[] = [];
    const onReveal = (event: Event) => {
      shown.push((event as CustomEvent<{ cardId: string }>).detail.cardId);
      event.preventDefault();
    };
    window.addEventListener(REVEAL_LOCALLY_EVENT, onReveal);
    stop = () => window.removeEventListener(REVEAL_LOCALLY_EVENT, onReveal);
    return shown;
  }

  it.each([
    { name: 'a heading reveals its card', node: entry({ kind: 'heading', columnId: 'c1', itemId: 'k1' }), id: 'k1' },
    { name: 'a column reveals the column', node: entry({ kind: 'column', columnId: 'c1' }), id: 'c1' },
    { name: 'a board reveals the board', node: entry({ kind: 'board' }), id: 'b1' },
  ])('$name on the canvas', ({ node, id }) => {
    const shown = mapTakesReveals();
    const notify = vi.fn();
    expect(revealEntryOnMap(node, { notify })).toBe(true);
    expect(shown).toEqual([id]);
    expect(notify).not.toHaveBeenCalled();
  });

  it('says so when the map does not know the entry', () => {
    const notify = vi.fn();
    expect(revealEntryOnMap(entry({ itemId: 'gone', columnId: 'c1' }), { notify })).toBe(false);
    expect(notify).toHaveBeenCalledTimes(1);
  });

  it('refuses moves and deletions while moves on the map wait for review, without touching the document', () => {
    const dispatch = vi.fn();
    const session = { getState: () => ({ readOnly: false, fileConflict: null, boards: [], settings: {} }), dispatch, notify: vi.fn() } as unknown as DocumentSession;
    let pending = true;
    const edits = mapOutlineEdits(session, () => pending);
    expect(edits.prepareMove()).toBe(PENDING_OUTLINE_ERROR);
    expect(edits.onMove([], { kind: 'column', boardId: 'b1', columnId: 'c1' } as never, 'after' as never)).toEqual({ error: PENDING_OUTLINE_ERROR });
    expect(edits.onDelete([])).toEqual({ error: PENDING_OUTLINE_ERROR });
    expect(edits.onKeyboard([], 'up', false)).toEqual({ error: PENDING_OUTLINE_ERROR });
    expect(dispatch).not.toHaveBeenCalled();
    pending = false;
    expect(edits.prepareMove()).toBeNull();
  });
});
