import { describe, expect, it } from 'vitest';
import { parseBoardDocument } from '../document';
import { pathHandle } from '../document-handle';
import { documentWindowReducer, initialDocumentWindowState, type DocumentWindowState } from '../document-state';
import { viewOptionsReducer } from './viewOptionsReducer';

function loaded(readOnly = false): DocumentWindowState {
  const doc = parseBoardDocument('# Plot\n\n## Ideas\n\n* a\n\n## Archive\n');
  return documentWindowReducer(initialDocumentWindowState(), {
    type: 'LOAD_FILE',
    handle: pathHandle('/d/plot.md'),
    revision: { hash: 'h', size: 1, mtimeMs: 0 },
    boards: doc.boards,
    settings: doc.settings,
    hasWelcomeScreenSettings: true,
    readOnly,
  });
}

const ideas = (s: DocumentWindowState) => s.boards[0]!.columns[0]!;

describe('view option actions', () => {
  it('stores board-wide card options in the document settings', () => {
    const next = viewOptionsReducer(loaded(), { type: 'UPDATE_CARD_VIEW_OPTIONS', scope: { kind: 'board' }, options: { showDates: false } });
    expect(next.settings.cardViewOptions.showDates).toBe(false);
    expect(next.isDirty).toBe(true);
  });

  it('keeps only the keys a column overrides, by column name', () => {
    const start = loaded();
    const columnId = ideas(start).id;
    let next = viewOptionsReducer(start, { type: 'UPDATE_CARD_VIEW_OPTIONS', scope: { kind: 'column', columnId }, options: { showDates: false, showImages: true } });
    expect({ ...next.boards[0]!.settings.columnCardViewOptions }).toEqual({ Ideas: { showDates: false } });
    next = viewOptionsReducer(next, { type: 'UPDATE_CARD_VIEW_OPTIONS', scope: { kind: 'column', columnId }, options: { showDates: true } });
    expect({ ...next.boards[0]!.settings.columnCardViewOptions }).toEqual({});
  });

  it('keeps read overrides in the settings and in the read view by column id, and resets them', () => {
    const start = loaded();
    const columnId = ideas(start).id;
    let next = viewOptionsReducer(start, {
      type: 'UPDATE_READ_VIEW_OPTIONS',
      scope: { kind: 'column', columnId },
      options: { showSeparators: false, renderFountain: false },
    });
    expect(next.boards[0]!.settings.columnReadViewOptions.Ideas).toEqual({ showSeparators: false, renderFountain: false });
    expect(next.readView.columnOptions[columnId]).toEqual({ showSeparators: false, renderFountain: false });
    next = viewOptionsReducer(next, { type: 'RESET_COLUMN_VIEW_OPTIONS', columnId, target: 'read' });
    expect(next.boards[0]!.settings.columnReadViewOptions.Ideas).toBeUndefined();
    expect(next.readView.columnOptions[columnId]).toBeUndefined();
  });

  it('sets and clears a column default format', () => {
    const start = loaded();
    const columnId = ideas(start).id;
    let next = viewOptionsReducer(start, { type: 'UPDATE_CARD_SYNTAX_DEFAULT', scope: { kind: 'column', columnId }, syntax: 'fountain' });
    expect(next.boards[0]!.settings.cardSyntaxColumns.Ideas).toBe('fountain');
    next = viewOptionsReducer(next, { type: 'UPDATE_CARD_SYNTAX_DEFAULT', scope: { kind: 'column', columnId }, syntax: null });
    expect(next.boards[0]!.settings.cardSyntaxColumns.Ideas).toBeUndefined();
    next = viewOptionsReducer(next, { type: 'UPDATE_CARD_SYNTAX_DEFAULT', scope: { kind: 'board' }, syntax: 'raw' });
    expect(next.settings.cardSyntax).toBe('raw');
  });

  it('changes nothing in a read-only window', () => {
    const start = loaded(true);
    expect(viewOptionsReducer(start, { type: 'UPDATE_READ_VIEW_OPTIONS', scope: { kind: 'board' }, options: { showTags: false } })).toBe(start);
  });

  it('enters, toggles and leaves the read view', () => {
    const start = loaded();
    const columnId = ideas(start).id;
    let next = viewOptionsReducer(start, { type: 'TOGGLE_READ_VIEW', scope: { kind: 'column', columnId } });
    expect(next.readView).toMatchObject({ active: true, scope: { kind: 'column', columnId } });
    next = viewOptionsReducer(next, { type: 'TOGGLE_READ_VIEW', scope: { kind: 'board' } });
    expect(next.readView).toMatchObject({ active: true, scope: { kind: 'board' } });
    next = viewOptionsReducer(next, { type: 'EXIT_READ_VIEW' });
    expect(next.readView.active).toBe(false);
  });
});
