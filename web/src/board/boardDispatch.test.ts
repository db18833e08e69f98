import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createHarness, openIn, PATH, type Harness } from '../test/documentHarness';
import { dispatchBoard, installBoardReducers } from './boardDispatch';
import type { CardSelection } from './model/selection';

let h: Harness;
beforeEach(async () => {
  h = createHarness();
  await openIn(h);
});
afterEach(() => h.dispose());

describe('the board dispatch', () => {
  it('a card option change goes through the session: dirty, saved by the auto-save', async () => {
    dispatchBoard(h.session, { type: 'UPDATE_CARD_VIEW_OPTIONS', scope: { kind: 'board' }, options: { showDates: false } });
    expect(h.session.getState().isDirty).toBe(true);
    await h.advance(h.session.getState().settings.autoSaveDelayMs + 10);
    expect(h.session.getState().isDirty).toBe(false);
    expect(h.backend.text(PATH)).toMatch(/show_dates: false/);
  });

  it('showing the read view changes only the window', () => {
    dispatchBoard(h.session, { type: 'TOGGLE_READ_VIEW', scope: { kind: 'board' } });
    expect(h.session.getState().readView.active).toBe(true);
    expect(h.session.getState().isDirty).toBe(false);
  });

  it('once installed, selection actions sent through the session are heard', () => {
    const itemId = h.session.getState().boards[0]!.columns[0]!.items[0]!.id;
    h.session.dispatch({ type: 'SELECT_ITEM', boardIndex: 0, columnIndex: 0, itemId } as never);
    expect(h.session.getState().selection).toBeNull();
    const undo = installBoardReducers(h.session);
    h.session.dispatch({ type: 'SELECT_ITEM', boardIndex: 0, columnIndex: 0, itemId } as never);
    expect((h.session.getState().selection as CardSelection).itemIds).toEqual([itemId]);
    undo();
    h.session.dispatch({ type: 'CLEAR_SELECTION' } as never);
    expect(h.session.getState().selection).not.toBeNull();
  });
});
